// The rows of the card list: one group's phrases, or with a query the matching phrases of every
// group, found in their preview text.
#pragma once

#include <string>
#include <vector>

#include "common/json.h"
#include "phrases/phrase_store.h"

namespace quillet::panel {

// One card of the list: where its phrase lives in the library, and the phrase.
struct ResultRow {
    std::string group;
    int index = 0;
    Json phrase;
};

// The query is trimmed and lower-cased (Unicode). Empty: the current group's phrases (none for a
// group that is not in the library). Otherwise every phrase, groups and phrases in library
// order, whose lower-cased preview text holds the query; image paths and group names are not
// looked at.
std::vector<ResultRow> filter_phrases(
    const phrases::Library& phrases, const std::string& current_group, const std::string& query);

// The phrase list of `group`: created empty at the end when missing, made an empty list when
// damaged, so that a phrase can always be added.
Json& group_list(phrases::Library& phrases, const std::string& group);

}  // namespace quillet::panel
