// Where a damaged data file is kept for the agent: beside it, named after it with ".corrupt."
// and the Unix time in whole seconds.
#pragma once

#include <filesystem>

namespace quillet {

// "<file>.corrupt.<unix seconds>", for the current time.
std::filesystem::path damaged_backup_name(const std::filesystem::path& file);

}  // namespace quillet
