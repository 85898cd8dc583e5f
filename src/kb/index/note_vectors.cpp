#include "kb/index/note_vectors.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "kb/text/text_grams.h"
#include "kb/vectors/semantic_model.h"

namespace quillet::kb {

namespace {

// Notes the model is fitted on, at most: evenly spread over a larger vault, they learn the
// same company of words at a fraction of the time.
constexpr std::size_t FIT_NOTES = 2000;
constexpr int DIMS = 64;

std::string as_bytes(const std::vector<float>& v)
{
    std::string bytes(v.size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
}

std::vector<float> as_floats(std::string_view bytes)
{
    std::vector<float> v(bytes.size() / sizeof(float));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(float));
    return v;
}

// A note's text for the model: the title counts twice, as the head of the note.
GramCounts note_grams(const Statement& row, int first_column)
{
    std::string text;
    for (int column : { 0, 0, 1, 2, 3 }) {
        text += row.text_view(first_column + column);
        text += '\n';
    }
    return count_grams(text_grams(text));
}

constexpr const char* NOTE_ROWS = "SELECT m.path, f.title, f.tags, f.scenario, f.body FROM kb_meta m"
                                  " JOIN kb_fts f ON f.rowid = m.fts_rowid";

std::int64_t model_value(Database& db, const char* key)
{
    Statement get = db.prepare("SELECT value FROM kb_ask_model WHERE key = ?");
    get.bind(1, std::string_view(key));
    return get.step() ? get.integer(0) : 0;
}

void set_model_value(Database& db, const char* key, std::int64_t value)
{
    db.prepare("INSERT OR REPLACE INTO kb_ask_model (key, value) VALUES (?, ?)")
        .bind(1, std::string_view(key))
        .bind(2, value)
        .run();
}

// The stored grams, read one at a time as a text needs them.
class StoredGrams {
public:
    explicit StoredGrams(Database& db)
        : get_(db.prepare("SELECT idf, axis FROM kb_ask_grams WHERE gram = ?"))
    {
    }

    const GramAxis* find(const std::string& gram)
    {
        const auto [it, fresh] = cache_.try_emplace(gram);
        if (fresh) {
            get_.bind(1, gram);
            if (get_.step())
                it->second = GramAxis { static_cast<float>(get_.real(0)), as_floats(get_.blob_view(1)) };
            get_.reset();
        }
        return it->second ? &*it->second : nullptr;
    }

private:
    Statement get_;
    std::unordered_map<std::string, std::optional<GramAxis>> cache_;
};

}  // namespace

void create_vector_tables(Database& db)
{
    db.exec(
        "CREATE TABLE IF NOT EXISTS kb_ask_model (key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS kb_ask_grams (gram TEXT PRIMARY KEY, idf REAL, axis BLOB) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS kb_ask_vectors (path TEXT PRIMARY KEY, vector BLOB) WITHOUT ROWID");
}

void refit_vectors(Database& db)
{
    std::vector<std::string> paths;
    std::vector<GramCounts> notes;
    for (Statement rows = db.prepare(NOTE_ROWS); rows.step();) {
        paths.push_back(rows.text(0));
        notes.push_back(note_grams(rows, 1));
    }
    std::vector<GramCounts> sample;
    const std::size_t step = std::max<std::size_t>(1, (notes.size() + FIT_NOTES - 1) / FIT_NOTES);
    for (std::size_t i = 0; i < notes.size(); i += step)
        sample.push_back(notes[i]);
    const SemanticModel model = fit_model(sample, DIMS);

    db.exec("DELETE FROM kb_ask_model; DELETE FROM kb_ask_grams; DELETE FROM kb_ask_vectors");
    set_model_value(db, "dims", model.dims);
    set_model_value(db, "fitted", static_cast<std::int64_t>(notes.size()));
    set_model_value(db, "folded_in", 0);
    if (model.dims == 0)
        return;
    Statement insert_gram = db.prepare("INSERT INTO kb_ask_grams (gram, idf, axis) VALUES (?, ?, ?)");
    for (const auto& [gram, entry] : model.grams)
        insert_gram.bind(1, gram)
            .bind(2, static_cast<double>(entry.idf))
            .bind_blob(3, as_bytes(entry.axis))
            .run();
    Statement insert_vector = db.prepare("INSERT INTO kb_ask_vectors (path, vector) VALUES (?, ?)");
    const auto axis_of = [&model](const std::string& gram) -> const GramAxis* {
        const auto it = model.grams.find(gram);
        return it == model.grams.end() ? nullptr : &it->second;
    };
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::vector<float> v = embed(notes[i], model.dims, axis_of);
        if (!v.empty())
            insert_vector.bind(1, paths[i]).bind_blob(2, as_bytes(v)).run();
    }
}

void update_vectors(
    Database& db, const std::vector<std::string>& indexed, const std::vector<std::string>& removed)
{
    if (indexed.empty() && removed.empty())
        return;
    Statement drop = db.prepare("DELETE FROM kb_ask_vectors WHERE path = ?");
    for (const std::string& path : removed)
        drop.bind(1, path).run();
    const std::int64_t dims = model_value(db, "dims");
    const std::int64_t fitted = model_value(db, "fitted");
    const std::int64_t folded_in = model_value(db, "folded_in") + static_cast<std::int64_t>(indexed.size());
    // Notes added on an old model are described by its axes only; once they are a third of
    // the vault the model is learnt again.
    if (dims == 0 || folded_in * 3 > fitted) {
        refit_vectors(db);
        return;
    }
    StoredGrams grams(db);
    Statement row = db.prepare(std::string(NOTE_ROWS) + " WHERE m.path = ?");
    Statement store = db.prepare("INSERT OR REPLACE INTO kb_ask_vectors (path, vector) VALUES (?, ?)");
    for (const std::string& path : indexed) {
        row.bind(1, path);
        if (row.step()) {
            const std::vector<float> v = embed(note_grams(row, 1), static_cast<int>(dims),
                [&grams](const std::string& gram) { return grams.find(gram); });
            if (v.empty())
                drop.bind(1, path).run();
            else
                store.bind(1, path).bind_blob(2, as_bytes(v)).run();
        }
        row.reset();
    }
    set_model_value(db, "folded_in", folded_in);
}

VectorReader::VectorReader(Database& db)
    : db_(db)
    , dims_(static_cast<int>(model_value(db, "dims")))
{
}

std::vector<std::pair<std::string, float>> VectorReader::nearest(const std::string& text, std::size_t count)
{
    std::vector<std::pair<std::string, float>> best;
    if (dims_ == 0 || count == 0)
        return best;
    StoredGrams grams(db_);
    const std::vector<float> query = embed(
        count_grams(text_grams(text)), dims_, [&grams](const std::string& gram) { return grams.find(gram); });
    if (query.empty())
        return best;
    const auto worse = [](const auto& a, const auto& b) { return a.second > b.second; };
    for (Statement rows = db_.prepare("SELECT path, vector FROM kb_ask_vectors"); rows.step();) {
        const std::string_view bytes = rows.blob_view(1);
        if (bytes.size() != query.size() * sizeof(float))
            continue;
        float dot = 0;
        const char* p = bytes.data();
        for (std::size_t d = 0; d < query.size(); ++d, p += sizeof(float)) {
            float x;
            std::memcpy(&x, p, sizeof x);
            dot += x * query[d];
        }
        if (best.size() < count || dot > best.front().second) {
            // A min-heap of the best `count` by cosine.
            best.emplace_back(rows.text(0), dot);
            std::push_heap(best.begin(), best.end(), worse);
            if (best.size() > count) {
                std::pop_heap(best.begin(), best.end(), worse);
                best.pop_back();
            }
        }
    }
    std::sort_heap(best.begin(), best.end(), worse);
    return best;
}

}  // namespace quillet::kb
