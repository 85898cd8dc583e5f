// The phrase library of the panel: the groups loaded at start, the group shown when no search
// is active, and the guarded save that every change goes through.
#pragma once

#include <filesystem>
#include <string>

#include "phrases/phrase_store.h"

namespace quillet::panel {

class Notices;

class PhraseLibrary {
public:
    // Loads the phrase file; the current group is the first one, or "" for an empty library.
    // `notices` tells the agent about a failed save.
    explicit PhraseLibrary(Notices& notices);

    phrases::Library& phrases() { return phrases_; }
    const phrases::Library& phrases() const { return phrases_; }
    const std::string& current_group() const { return current_group_; }
    void set_current_group(std::string group) { current_group_ = std::move(group); }
    // The backup the load made of a damaged phrase file, or empty.
    const std::filesystem::path& damaged_backup() const { return damaged_backup_; }

    // Writes the library (save_phrases_safe); false after a warning about the failed write.
    bool save();

private:
    Notices& notices_;
    phrases::Library phrases_;
    std::string current_group_;
    std::filesystem::path damaged_backup_;
};

}  // namespace quillet::panel
