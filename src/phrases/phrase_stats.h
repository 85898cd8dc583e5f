// How often each phrase was sent, kept beside the library in phrase_stats.json (never inside
// phrases.json). A phrase is known by its group and a hash of its stored value, so that moving
// it within its group keeps its count and editing it starts a new one.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "common/json.h"

namespace quillet::phrases {

// phrase_stats.json, in the folder of phrases.json.
std::filesystem::path phrase_stats_file();

// The group and the hash of the phrase's value, as one key.
std::string phrase_key(const std::string& group, const Json& phrase);

class PhraseStats {
public:
    // Reads the file; a missing or damaged one counts nothing.
    explicit PhraseStats(std::filesystem::path file = phrase_stats_file());

    int uses(const std::string& group, const Json& phrase) const;
    // Counts one send and writes the whole file atomically; false when it could not be written
    // (the count stays in memory).
    bool count_send(const std::string& group, const Json& phrase);

private:
    struct Count {
        std::string group;
        std::string hash;
        int count = 0;
    };

    std::filesystem::path file_;
    std::map<std::string, Count> counts_;
};

}  // namespace quillet::phrases
