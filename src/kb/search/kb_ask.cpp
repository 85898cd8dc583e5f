// The chat's units are looked up in the trigram index as they are (Latin words of three or more
// letters) or through the index's vocabulary (two-character units become the trigrams that begin
// with them). One OR query ranked by bm25 with column weights gathers candidates; each candidate
// is then scored by the rarity-weighted share of the chat's units it holds.
#include "kb/search/kb_ask.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/text.h"
#include "kb/index/index_db.h"
#include "kb/search/chat_terms.h"
#include "kb/search/search_rows.h"

namespace quillet::kb {

namespace {

constexpr std::size_t SNIPPET_CHARS = 120;
// Candidates scored per chat: enough for the few that matter to be among them.
constexpr std::int64_t CANDIDATES = 40;
// The most frequent trigrams a two-character unit stands for in the query: together they cover
// nearly every note that holds the unit, and the query stays small.
constexpr std::size_t MAX_EXPANSIONS = 12;
// A unit found only in the body counts this much of one found in title, tags or scenario.
constexpr double BODY_SHARE = 0.8;
// Units in more than this share of the notes gather candidates by the thousand and tell none
// apart; they still count in the score.
constexpr double COMMON_UNIT_SHARE = 0.05;
// When every unit is common, the rarest few gather all the same.
constexpr std::size_t MIN_GATHERING_UNITS = 3;
// bm25 looks at every note each token finds, so the gathering query holds this many at most.
constexpr std::size_t MAX_GATHERING_TOKENS = 16;
// Each unit costs a look-up in the vocabulary; the last messages of a long chat say what it is
// about now.
constexpr std::size_t MAX_UNITS = 24;

struct Unit {
    std::string text;
    std::vector<std::string> tokens;  // the index's trigrams that find it
    std::int64_t notes = 0;  // how many notes hold it, at most
    double weight = 0;
};

std::string lower_ascii(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string fts_string(const std::string& token)
{
    return '"' + text::replace_all(token, "\"", "\"\"") + '"';
}

// The table lives in the connection's temporary schema: the index file is not written.
Database& with_vocabulary_table(Database& db)
{
    db.exec("CREATE VIRTUAL TABLE IF NOT EXISTS temp.kb_ask_vocab USING fts5vocab(main, kb_fts, row)");
    return db;
}

// The index's vocabulary: every trigram with the number of notes that hold it.
class Vocabulary {
public:
    explicit Vocabulary(Database& db)
        : exact_(with_vocabulary_table(db).prepare("SELECT doc FROM temp.kb_ask_vocab WHERE term = ?"))
        , range_(db.prepare("SELECT term, doc FROM temp.kb_ask_vocab WHERE term >= ?1 AND term < ?1 || ?2"))
    {
    }

    void look_up(Unit& unit)
    {
        if (text::length(unit.text) >= 3)
            look_up_word(unit);
        else
            look_up_pair(unit);
    }

private:
    // A longer word is a phrase of its trigrams; its rarest trigram bounds how many notes hold it.
    void look_up_word(Unit& unit)
    {
        std::string_view word(unit.text);
        std::vector<std::size_t> starts;
        for (std::size_t pos = 0; pos < word.size(); text::decode_at(word, pos))
            starts.push_back(pos);
        starts.push_back(word.size());
        unit.notes = -1;
        for (std::size_t i = 0; i + 3 < starts.size(); ++i) {
            exact_.bind(1, word.substr(starts[i], starts[i + 3] - starts[i]));
            const std::int64_t notes = exact_.step() ? exact_.integer(0) : 0;
            exact_.reset();
            unit.notes = unit.notes < 0 ? notes : std::min(unit.notes, notes);
        }
        if (unit.notes > 0)
            unit.tokens.push_back(unit.text);
    }

    void look_up_pair(Unit& unit)
    {
        std::vector<std::pair<std::int64_t, std::string>> found;
        range_.bind(1, unit.text).bind(2, std::string_view("\xF4\x8F\xBF\xBF"));
        while (range_.step()) {
            found.emplace_back(range_.integer(1), range_.text(0));
            unit.notes += found.back().first;
        }
        range_.reset();
        std::sort(found.begin(), found.end(), std::greater<>());
        for (std::size_t i = 0; i < found.size() && i < MAX_EXPANSIONS; ++i)
            unit.tokens.push_back(std::move(found[i].second));
    }

    Statement exact_;
    Statement range_;
};

// Rarer units weigh more (bm25's idf). A unit no note holds weighs as a unit of one note: a chat
// about something the vault lacks must not look answered by the few words it shares with a note.
double rarity(std::int64_t notes, std::int64_t total)
{
    const double n = static_cast<double>(std::clamp<std::int64_t>(notes, 1, total));
    return std::log((static_cast<double>(total) - n + 0.5) / (n + 0.5) + 1.0);
}

// The units that gather candidates: those in at most COMMON_UNIT_SHARE of the notes, or, when
// every unit is that common, the rarest few; a unit no note holds has no tokens.
std::string match_expression(const std::vector<Unit>& units, std::int64_t total)
{
    std::vector<const Unit*> found;
    for (const Unit& unit : units) {
        if (!unit.tokens.empty())
            found.push_back(&unit);
    }
    std::stable_sort(
        found.begin(), found.end(), [](const Unit* a, const Unit* b) { return a->notes < b->notes; });
    const auto rare = [total](const Unit* unit) {
        return static_cast<double>(unit->notes) <= COMMON_UNIT_SHARE * static_cast<double>(total);
    };
    const std::size_t rare_units = static_cast<std::size_t>(std::count_if(found.begin(), found.end(), rare));
    found.resize(std::min(found.size(), std::max(rare_units, MIN_GATHERING_UNITS)));
    // Rarest units first, up to MAX_GATHERING_TOKENS.
    std::string expression;
    std::size_t tokens = 0;
    for (const Unit* unit : found) {
        for (const std::string& token : unit->tokens) {
            if (tokens++ == MAX_GATHERING_TOKENS)
                return expression;
            expression += (expression.empty() ? "" : " OR ") + fts_string(token);
        }
    }
    return expression;
}

double coverage(const std::vector<Unit>& units, const std::string& head, const std::string& body)
{
    double found = 0;
    double all = 0;
    for (const Unit& unit : units) {
        all += unit.weight;
        if (head.find(unit.text) != std::string::npos)
            found += unit.weight;
        else if (body.find(unit.text) != std::string::npos)
            found += BODY_SHARE * unit.weight;
    }
    return all > 0 ? found / all : 0;
}

std::vector<SearchResult> ask_index(const std::string& chat_text, const std::string& vault_path, int top_k,
    const std::string& db_path, const runner::CancelToken* cancel)
{
    const std::string db_file = resolve_db_path(db_path);
    std::error_code ec;
    if (!std::filesystem::exists(db_file, ec))
        return {};
    std::vector<Unit> units;
    for (std::string& term : chat_terms(chat_text))
        units.push_back(Unit { std::move(term), {}, 0, 0 });
    if (units.size() > MAX_UNITS)
        units.erase(units.begin(), units.end() - static_cast<std::ptrdiff_t>(MAX_UNITS));
    if (units.empty())
        return {};

    Database db = open_db_for_reading(db_file);
    db.stop_when_cancelled(cancel);
    Statement count = db.prepare("SELECT count(*) FROM kb_meta");
    count.step();
    const std::int64_t total = std::max<std::int64_t>(count.integer(0), 1);
    Vocabulary vocabulary(db);
    for (Unit& unit : units) {
        vocabulary.look_up(unit);
        unit.weight = rarity(unit.notes, total);
    }
    const std::string expression = match_expression(units, total);
    if (expression.empty())
        return {};

    // No FTS5 snippet: its marks over overlapping trigrams of an OR query garble the excerpt.
    // The ranking sorts row ids only; the texts are read for the candidates alone.
    Statement rows = db.prepare("WITH ranked(id, relevance) AS (SELECT rowid, bm25(kb_fts, 0, 4, 3, 3, 1)"
                                " FROM kb_fts WHERE kb_fts MATCH ? ORDER BY 2 LIMIT ?)"
                                " SELECT path, title, scenario, tags, body FROM ranked"
                                " JOIN kb_fts ON kb_fts.rowid = ranked.id ORDER BY ranked.relevance");
    rows.bind(1, expression).bind(2, CANDIDATES);
    const std::vector<std::string> prefixes = vault_prefixes(vault_path);
    std::vector<SearchResult> hits;
    while (rows.step()) {
        if (!under_vault(rows.text(0), prefixes))
            continue;
        const std::string head = lower_ascii(rows.text(1) + '\n' + rows.text(2) + '\n' + rows.text(3));
        const std::string body = rows.text(4);
        hits.push_back(
            make_result(rows, text::prefix(body, SNIPPET_CHARS), coverage(units, head, lower_ascii(body))));
    }
    if (cancel && cancel->cancelled())
        return {};
    // Stable: equal scores keep bm25's order.
    std::stable_sort(hits.begin(), hits.end(),
        [](const SearchResult& a, const SearchResult& b) { return a.score > b.score; });
    if (hits.size() > static_cast<std::size_t>(top_k))
        hits.resize(static_cast<std::size_t>(top_k));
    return hits;
}

}  // namespace

std::vector<SearchResult> ask(const std::string& chat_text, const std::string& vault_path, int top_k,
    const std::string& db_path, const runner::CancelToken* cancel)
{
    if (top_k <= 0)
        return {};
    try {
        return ask_index(chat_text, vault_path, top_k, db_path, cancel);
    } catch (...) {
        return {};
    }
}

}  // namespace quillet::kb
