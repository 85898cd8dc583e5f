// One hit of the local knowledge base, as the vault search returns it and the prompt
// builder lists it.
#pragma once

#include <string>
#include <vector>

namespace quillet::kb {

struct SearchResult {
    std::string path;  // stored path of the note
    std::string title;  // stored title, or the file name without its last extension
    std::string scenario;  // stored scenario, or empty
    std::vector<std::string> tags;
    std::string snippet;  // excerpt of the body, or empty
    double score = 0.0;  // negated FTS5 rank (larger is better); 1.0 for substring hits

    bool operator==(const SearchResult&) const = default;
};

}  // namespace quillet::kb
