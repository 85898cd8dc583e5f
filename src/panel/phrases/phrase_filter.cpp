/*
 * Collects the rows to show as copies of the phrases, each with its group and its index there. A
 * blank query takes the current group whole through rows_of; any other query scans the groups and
 * skips those that are not arrays. group_list is the one function here that changes the library.
 */
#include "panel/phrases/phrase_filter.h"

#include <QString>

#include "common/text.h"
#include "phrases/phrase_text.h"

namespace quillet::panel {

namespace {

std::vector<ResultRow> rows_of(const std::string& group, const Json& list)
{
    std::vector<ResultRow> rows;
    if (!list.is_array())
        return rows;
    rows.reserve(list.size());
    int index = 0;
    for (const Json& phrase : list)
        rows.push_back({ group, index++, phrase });
    return rows;
}

}  // namespace

std::vector<ResultRow> filter_phrases(
    const phrases::Library& phrases, const std::string& current_group, const std::string& query)
{
    const QString needle = QString::fromStdString(text::trim(query)).toLower();
    if (needle.isEmpty()) {
        const auto group = phrases.find(current_group);
        return group == phrases.end() ? std::vector<ResultRow>() : rows_of(current_group, *group);
    }
    std::vector<ResultRow> rows;
    for (const auto& group : phrases.items()) {
        if (!group.value().is_array())
            continue;
        int index = 0;
        for (const Json& phrase : group.value()) {
            const QString preview = QString::fromStdString(phrases::phrase_preview_text(phrase)).toLower();
            if (preview.contains(needle))
                rows.push_back({ group.key(), index, phrase });
            // Counts phrases that do not match as well: matches at the first and third places give
            // indices 0 and 2, which still address the library.
            ++index;
        }
    }
    return rows;
}

Json& group_list(phrases::Library& phrases, const std::string& group)
{
    // The result refers into the library itself, so it should not be kept across changes to the
    // groups.
    Json& list = phrases[group];
    if (!list.is_array())
        list = Json::array();
    return list;
}

}  // namespace quillet::panel
