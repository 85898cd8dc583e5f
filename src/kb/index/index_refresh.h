// Index updates that run in the background and are not waited for: a reply generation starts
// one before it searches, so that a later request finds the notes added since.
#pragma once

#include <string>

namespace quillet::kb {

// Runs update_index(vault_path, db_path) on a detached thread, which never keeps the program
// alive, and ignores its failure. The default database is resolved on the caller's thread.
void start_background_update(const std::string& vault_path, const std::string& db_path = {});

// Blocks until every update started by start_background_update has ended.
void wait_for_background_updates();

}  // namespace quillet::kb
