// Keyword search over the vault index: an FTS5 phrase query for the longer words, a substring
// scan for the words too short for trigrams. Every failure gives an empty list.
#include "kb/search/kb_search.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "common/text.h"
#include "kb/index/index_db.h"
#include "kb/search/search_rows.h"

namespace quillet::kb {

namespace {

// A trigram index cannot look up shorter words; those go to the substring level.
constexpr std::size_t MIN_FULL_TEXT_CHARS = 3;
constexpr std::size_t LIKE_SNIPPET_CHARS = 120;
// Each short word costs a scan of the whole table, so a message of many single characters
// would stall the reply; the first distinct ones are the words the agent's query leads with.
constexpr std::size_t MAX_SHORT_TERMS = 8;

bool file_exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Quotes are what could make a term break out of its FTS5 string, so none survive.
std::string clean_query(std::string_view query)
{
    std::string cleaned(query);
    for (char& c : cleaned) {
        if (c == '"' || c == '\'')
            c = ' ';
    }
    return text::trim(cleaned);
}

// Every term must occur somewhere in the row; each is one quoted FTS5 string, so operators,
// column filters and stars in it are plain text.
void append_full_text_hits(Database& db, const std::vector<std::string>& terms, int top_k,
    const std::vector<std::string>& prefixes, std::vector<SearchResult>& results)
{
    std::string expression;
    for (const std::string& term : terms)
        expression += (expression.empty() ? "\"" : " \"") + term + '"';
    try {
        Statement rows
            = db.prepare("SELECT path, title, scenario, tags, snippet(kb_fts, 4, '[', ']', '...', 10), rank"
                         " FROM kb_fts WHERE kb_fts MATCH ? ORDER BY rank LIMIT ?");
        rows.bind(1, expression).bind(2, std::int64_t { top_k });
        while (rows.step()) {
            if (under_vault(rows.text(0), prefixes))
                results.push_back(make_result(rows, rows.text(4), -rows.real(5)));
        }
    } catch (const DatabaseError&) {
        // A query the engine rejects finds nothing; the substring level still runs.
    }
}

// The substring level: "%" and "_" in a term act as LIKE wildcards, as typed.
void append_like_hits(Database& db, const std::vector<std::string>& terms, int top_k,
    const std::vector<std::string>& prefixes, std::vector<SearchResult>& results)
{
    if (terms.empty())
        return;
    Statement rows
        = db.prepare("SELECT path, title, scenario, tags, body FROM kb_fts"
                     " WHERE title LIKE ?1 OR tags LIKE ?1 OR scenario LIKE ?1 OR body LIKE ?1 LIMIT ?2");
    std::unordered_set<std::string> listed;
    for (const SearchResult& hit : results)
        listed.insert(hit.path);
    std::unordered_set<std::string> asked;
    for (const std::string& term : terms) {
        // Once top_k hits stand no later term would be returned.
        if (results.size() >= static_cast<std::size_t>(top_k) || asked.size() == MAX_SHORT_TERMS)
            break;
        // A repeated term adds nothing.
        if (!asked.insert(term).second)
            continue;
        rows.bind(1, "%" + term + "%").bind(2, std::int64_t { top_k });
        while (rows.step()) {
            std::string path = rows.text(0);
            if (under_vault(path, prefixes) && listed.insert(path).second)
                results.push_back(make_result(rows, text::prefix(rows.text(4), LIKE_SNIPPET_CHARS), 1.0));
        }
        rows.reset();
    }
}

std::vector<SearchResult> search_index(const std::string& query, const std::string& vault_path, int top_k,
    const std::string& db_path, const runner::CancelToken* cancel)
{
    const std::string db_file = resolve_db_path(db_path);
    if (!file_exists(db_file))
        return {};
    const std::string cleaned = clean_query(query);
    if (cleaned.empty())
        return {};
    const std::vector<std::string> prefixes = vault_prefixes(vault_path);

    Database db = open_db_for_reading(db_file);
    db.stop_when_cancelled(cancel);
    std::vector<std::string> long_terms;
    std::vector<std::string> short_terms;
    for (std::string& word : split_words(cleaned))
        (text::length(word) >= MIN_FULL_TEXT_CHARS ? long_terms : short_terms).push_back(std::move(word));

    std::vector<SearchResult> results;
    if (!long_terms.empty())
        append_full_text_hits(db, long_terms, top_k, prefixes, results);
    append_like_hits(db, short_terms, top_k, prefixes, results);
    // An interrupted statement ends its level early; what it found so far is no answer.
    if (cancel && cancel->cancelled())
        return {};
    if (results.size() > static_cast<std::size_t>(top_k))
        results.resize(static_cast<std::size_t>(top_k));
    return results;
}

// SQLite's quick check of kb_meta, which the count reads, and a read of the full-text table's
// first row: a damaged file may still answer a count. A check of every page would hold the
// interface thread too long at tens of thousands of notes; damage deeper in the full-text
// pages fails the next update that reaches it, which rebuilds the index.
bool looks_intact(Database& db)
{
    Statement check = db.prepare("PRAGMA quick_check(kb_meta)");
    if (!check.step() || check.text(0) != "ok")
        return false;
    Statement first = db.prepare("SELECT path, title, tags, scenario, body FROM kb_fts LIMIT 1");
    first.step();  // throws DatabaseError on a damaged page
    return true;
}

// The notes stored under the vault. A range over the primary key instead of LIKE, whose
// wildcards "_" and "%" may stand in a folder name: every path from "<vault>/" up to
// "<vault>0" begins with "<vault>/".
std::int64_t count_under(Database& db, const std::string& vault_path)
{
    Statement count = db.prepare("SELECT count(*) FROM kb_meta WHERE path >= ? AND path < ?");
    std::int64_t notes = 0;
    for (const std::string& low : vault_prefixes(vault_path)) {
        std::string high = low;
        high.back() = '0';
        count.bind(1, low).bind(2, high);
        count.step();
        notes += count.integer(0);
        count.reset();
    }
    return notes;
}

}  // namespace

std::vector<SearchResult> search(const std::string& query, const std::string& vault_path, int top_k,
    const std::string& db_path, const runner::CancelToken* cancel)
{
    if (top_k <= 0)
        return {};
    try {
        return search_index(query, vault_path, top_k, db_path, cancel);
    } catch (...) {
        return {};
    }
}

std::optional<std::int64_t> count_indexed_notes(const std::string& vault_path, const std::string& db_path)
{
    const IndexStatus status = index_status(vault_path, db_path);
    return status.state == IndexStatus::State::Ready ? std::optional(status.notes) : std::nullopt;
}

IndexStatus index_status(const std::string& vault_path, const std::string& db_path)
{
    using State = IndexStatus::State;
    try {
        const std::string db_file = resolve_db_path(db_path);
        if (!file_exists(db_file))
            return { State::Missing };
        Database db = open_db_for_reading(db_file);
        if (!looks_intact(db))
            return { State::Damaged };
        return { State::Ready, count_under(db, vault_path) };
    } catch (const DatabaseError& e) {
        return { e.damaged() ? State::Damaged : State::Unreadable };
    } catch (...) {
        return { State::Unreadable };
    }
}

}  // namespace quillet::kb
