/*
 * Matches stored paths to a vault and turns index rows into hits. A search computes the prefixes
 * once, tests each row's path against them, and builds results from rows that pass. Tags are cut
 * by the same splitter as keyword queries.
 */
#include "kb/search/search_rows.h"

#include <algorithm>
#include <filesystem>

#include "common/text.h"
#include "kb/notes/note_file.h"

namespace quillet::kb {

namespace {

// The vault path without trailing slashes, plus one "/".
std::string vault_prefix(std::string_view vault_path)
{
    // "/notes//" becomes "/notes/"; the closing slash keeps "/notes-old/a.md" from matching. Both
    // "/" and an empty path give "/".
    while (vault_path.ends_with('/'))
        vault_path.remove_suffix(1);
    return std::string(vault_path) + '/';
}

}  // namespace

std::vector<std::string> vault_prefixes(const std::string& vault_path)
{
    std::vector<std::string> prefixes { vault_prefix(vault_path) };
    std::error_code ec;
    const std::string real = vault_prefix(std::filesystem::canonical(vault_path, ec).string());
    // On failure the canonical path is empty and its prefix "/" would match every absolute path,
    // so the error check must stay.
    if (!ec && real != prefixes.front())
        prefixes.insert(prefixes.begin(), real);
    return prefixes;
}

bool under_vault(std::string_view path, const std::vector<std::string>& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
        [&](const std::string& prefix) { return path.starts_with(prefix); });
}

std::vector<std::string> split_words(std::string_view s)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        // decode_at moves pos past the character, which is why the loop has no increment.
        if (text::is_space(text::decode_at(s, pos))) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word.append(s.substr(start, pos - start));
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

SearchResult make_result(const Statement& row, std::string snippet, double score)
{
    SearchResult hit;
    hit.path = row.text(0);
    hit.title = row.text(1);
    if (hit.title.empty())
        hit.title = file_stem(hit.path);
    hit.scenario = row.text(2);
    hit.tags = split_words(row.text(3));
    hit.snippet = std::move(snippet);
    hit.score = score;
    return hit;
}

}  // namespace quillet::kb
