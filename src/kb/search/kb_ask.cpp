// Two rankings fused by their ranks: the lexical one (the chat's words looked up in the trigram
// index, each candidate scored by the rarity-weighted share of the chat's words it holds) and the
// semantic one (the vault's learnt vectors). The score is a confidence: how much of what is
// specific in the chat the note holds.
#include "kb/search/kb_ask.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "common/text.h"
#include "kb/index/index_db.h"
#include "kb/index/note_vectors.h"
#include "kb/search/search_rows.h"
#include "kb/text/chat_words.h"
#include "kb/text/script_fold.h"

namespace quillet::kb {

namespace {

constexpr std::size_t SNIPPET_CHARS = 120;
// Candidates each ranking contributes: enough for the few that matter to be among them.
constexpr std::int64_t CANDIDATES = 40;
// The most frequent trigrams a two-character unit stands for in the query: together they cover
// nearly every note that holds the unit, and the query stays small.
constexpr std::size_t MAX_EXPANSIONS = 12;
// A unit found only in the body counts this much of one found in title, tags or scenario.
constexpr double BODY_SHARE = 0.8;
// Units in more than this share of the notes gather candidates by the thousand and tell none
// apart; they still count in the score.
constexpr double COMMON_UNIT_SHARE = 0.05;
constexpr std::size_t MIN_GATHERING_UNITS = 3;
constexpr std::size_t MAX_GATHERING_TOKENS = 16;
// The last messages of a long chat say what it is about now.
constexpr std::size_t MAX_UNITS = 24;
// Reciprocal rank fusion: a note's fused weight is the sum of 1 / (RANK_OFFSET + rank).
constexpr double RANK_OFFSET = 10;
// The rarity a chat's matched words must add up to before the share counts fully, as a part of
// the rarity of a word in one note: one rare word alone ("E7301", "691") does, a common one
// ("不行", "网络") does not.
constexpr double SPECIFIC_MASS = 0.75;
// The learnt vectors' part in the confidence.
constexpr double COSINE_SHARE = 0.75;
// A unit is specific to the chat when it is nearly as rare as a unit of one note ("车险", "美国",
// "工号"); the note must hold at least this share of the specific units' rarity before its
// confidence counts fully: the learnt vectors put an off-topic chat near a note that shares one
// of its words. These two, SPECIFIC_MASS, COSINE_SHARE and ASK_CONFIDENT_SCORE were chosen on the
// tuning half of bench/kb_ask_support_set.json and on bench/kb_ask_set.json.
constexpr double SPECIFIC_UNIT = 0.7;
constexpr double SPECIFIC_SHARE = 0.2;

struct Unit {
    std::string text;
    ChatUnit::Kind kind;
    std::vector<std::string> tokens;  // the index's trigrams that find it
    std::int64_t notes = 0;  // how many notes hold it, at most
    double weight = 0;
};

std::string fts_string(const std::string& token)
{
    return '"' + text::replace_all(token, "\"", "\"\"") + '"';
}

Database& with_vocabulary_table(Database& db)
{
    // In the connection's temporary schema: the index file is not written.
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

std::vector<Unit> chat_look_ups(const std::string& chat_text, Vocabulary& vocabulary, std::int64_t total)
{
    std::vector<Unit> units;
    for (ChatUnit& unit : chat_units(chat_text))
        units.push_back(Unit { std::move(unit.text), unit.kind, {}, 0, 0 });
    if (units.size() > MAX_UNITS)
        units.erase(units.begin(), units.end() - static_cast<std::ptrdiff_t>(MAX_UNITS));
    for (Unit& unit : units) {
        vocabulary.look_up(unit);
        unit.weight = rarity(unit.notes, total);
    }
    // A number no note holds is an order, tracking or phone number: it says nothing either way.
    std::erase_if(
        units, [](const Unit& unit) { return unit.kind == ChatUnit::Kind::digits && unit.notes == 0; });
    return units;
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

struct Candidate {
    SearchResult hit;
    double coverage = 0;  // the weighted share of the chat's units the note holds
    double found_mass = 0;  // their rarity, added up
    double head_mass = 0;  // the part found in title, tags or scenario
    double specific_share = 0;  // the share of the rarity of the chat's specific units it holds
    double cosine = -1;  // by the learnt vectors; -1 when not among their nearest
    double fused = 0;
};

void score_lexically(Candidate& c, const std::vector<Unit>& units, const std::string& head,
    const std::string& body, double rarest)
{
    double all = 0;
    double found = 0;
    double specific = 0;
    double specific_found = 0;
    for (const Unit& unit : units) {
        all += unit.weight;
        const bool is_specific = unit.weight >= SPECIFIC_UNIT * rarest;
        specific += is_specific ? unit.weight : 0;
        if (head.find(unit.text) != std::string::npos) {
            found += unit.weight;
            c.head_mass += unit.weight;
            c.found_mass += unit.weight;
            specific_found += is_specific ? unit.weight : 0;
        } else if (body.find(unit.text) != std::string::npos) {
            found += BODY_SHARE * unit.weight;
            c.found_mass += unit.weight;
            specific_found += is_specific ? unit.weight : 0;
        }
    }
    c.coverage = all > 0 ? found / all : 0;
    c.specific_share = specific > 0 ? specific_found / specific : 1;
}

std::string folded_utf8(std::string_view text)
{
    return to_utf8(folded(text));
}

// Reads candidates by their rows; each row is path, title, scenario, tags, body.
class CandidateSet {
public:
    CandidateSet(const std::vector<Unit>& units, const std::vector<std::string>& prefixes, double rarest)
        : units_(units)
        , prefixes_(prefixes)
        , rarest_(rarest)
    {
    }

    Candidate* add(const Statement& row)
    {
        const std::string path = row.text(0);
        if (const auto it = by_path_.find(path); it != by_path_.end())
            return &all_[it->second];
        if (!under_vault(path, prefixes_))
            return nullptr;
        const std::string body = row.text(4);
        Candidate c { make_result(row, text::prefix(body, SNIPPET_CHARS), 0) };
        score_lexically(c, units_, folded_utf8(row.text(1) + '\n' + row.text(2) + '\n' + row.text(3)),
            folded_utf8(body), rarest_);
        by_path_.emplace(path, all_.size());
        all_.push_back(std::move(c));
        return &all_.back();
    }

    Candidate* find(const std::string& path)
    {
        const auto it = by_path_.find(path);
        return it == by_path_.end() ? nullptr : &all_[it->second];
    }

    std::vector<Candidate>& all() { return all_; }

private:
    const std::vector<Unit>& units_;
    const std::vector<std::string>& prefixes_;
    double rarest_;
    std::vector<Candidate> all_;
    std::unordered_map<std::string, std::size_t> by_path_;
};

constexpr const char* ROW_COLUMNS = "f.path, f.title, f.scenario, f.tags, f.body";

void gather_lexically(Database& db, const std::string& expression, CandidateSet& set)
{
    if (expression.empty())
        return;
    // The ranking sorts row ids only; the texts are read for the candidates alone.
    Statement rows
        = db.prepare(std::string("WITH ranked(id, relevance) AS (SELECT rowid, bm25(kb_fts, 0, 4, 3, 3, 1)"
                                 " FROM kb_fts WHERE kb_fts MATCH ? ORDER BY 2 LIMIT ?) SELECT ")
            + ROW_COLUMNS + " FROM ranked JOIN kb_fts f ON f.rowid = ranked.id ORDER BY ranked.relevance");
    rows.bind(1, expression).bind(2, CANDIDATES);
    while (rows.step())
        set.add(rows);
}

// False when the index holds no learnt vectors: an index written before them, or a vault too
// small to learn from.
bool gather_semantically(Database& db, const std::string& chat_text, CandidateSet& set)
{
    std::vector<std::pair<std::string, float>> nearest;
    try {
        VectorReader reader(db);
        if (!reader.has_model())
            return false;
        nearest = reader.nearest(chat_text, static_cast<std::size_t>(CANDIDATES));
    } catch (const DatabaseError& e) {
        if (e.damaged())
            throw;
        return false;
    }
    Statement row = db.prepare(std::string("SELECT ") + ROW_COLUMNS
        + " FROM kb_meta m JOIN kb_fts f ON f.rowid = m.fts_rowid WHERE m.path = ?");
    for (const auto& [path, cosine] : nearest) {
        Candidate* c = set.find(path);
        if (!c) {
            row.bind(1, path);
            if (row.step())
                c = set.add(row);
            row.reset();
        }
        if (c)
            c->cosine = cosine;
    }
    return true;
}

// Merit first: the share of the chat, then what of it stands in the note's head, never the
// order of the index.
bool lexically_better(const Candidate& a, const Candidate& b)
{
    if (a.coverage != b.coverage)
        return a.coverage > b.coverage;
    if (a.head_mass != b.head_mass)
        return a.head_mass > b.head_mass;
    if (a.cosine != b.cosine)
        return a.cosine > b.cosine;
    return a.hit.path < b.hit.path;
}

void fuse(std::vector<Candidate>& all)
{
    std::vector<Candidate*> order;
    for (Candidate& c : all)
        order.push_back(&c);
    std::sort(order.begin(), order.end(),
        [](const Candidate* a, const Candidate* b) { return lexically_better(*a, *b); });
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        if (order[rank]->found_mass > 0)
            order[rank]->fused += 1.0 / (RANK_OFFSET + static_cast<double>(rank));
    }
    std::sort(order.begin(), order.end(), [](const Candidate* a, const Candidate* b) {
        return a->cosine != b->cosine ? a->cosine > b->cosine : lexically_better(*a, *b);
    });
    for (std::size_t rank = 0; rank < order.size() && order[rank]->cosine > -1; ++rank)
        order[rank]->fused += 1.0 / (RANK_OFFSET + static_cast<double>(rank));
}

// How much of what is specific in the chat the note holds: mostly how close the learnt vectors
// put them, partly the share of the chat's rarity the note holds, damped while the matched words
// add up to little ("还是不行", "谢谢" and off-topic chats match little that is rare) and while
// the note holds little of the chat's specific units (a chat about 车险 that shares 快到 with a
// note on renewals).
double confidence(const Candidate& c, bool with_vectors, double rarest)
{
    const double cosine_share = with_vectors ? COSINE_SHARE : 0.0;
    const double closeness = (1 - cosine_share) * c.coverage + cosine_share * std::max(c.cosine, 0.0);
    return closeness * std::min(1.0, c.found_mass / (SPECIFIC_MASS * rarest))
        * std::min(1.0, c.specific_share / SPECIFIC_SHARE);
}

std::vector<SearchResult> ask_index(const std::string& chat_text, const std::string& vault_path, int top_k,
    const std::string& db_path, const runner::CancelToken* cancel)
{
    const std::string db_file = resolve_db_path(db_path);
    std::error_code ec;
    if (!std::filesystem::exists(db_file, ec))
        return {};
    Database db = open_db_for_reading(db_file);
    db.stop_when_cancelled(cancel);
    Statement count = db.prepare("SELECT count(*) FROM kb_meta");
    count.step();
    const std::int64_t total = std::max<std::int64_t>(count.integer(0), 1);
    Vocabulary vocabulary(db);
    const std::vector<Unit> units = chat_look_ups(chat_text, vocabulary, total);
    if (units.empty())
        return {};

    const std::vector<std::string> prefixes = vault_prefixes(vault_path);
    CandidateSet set(units, prefixes, rarity(1, total));
    gather_lexically(db, match_expression(units, total), set);
    const bool with_vectors = gather_semantically(db, chat_text, set);
    if (cancel && cancel->cancelled())
        return {};
    std::vector<Candidate>& all = set.all();
    fuse(all);
    std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
        return a.fused != b.fused ? a.fused > b.fused : lexically_better(a, b);
    });
    std::vector<SearchResult> hits;
    for (Candidate& c : all) {
        if (hits.size() == static_cast<std::size_t>(top_k))
            break;
        c.hit.score = confidence(c, with_vectors, rarity(1, total));
        hits.push_back(std::move(c.hit));
    }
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
