/*
 * Turns notes into vectors stored in the index and finds the notes nearest to a text by comparing
 * vectors. A refit counts the grams of the indexed notes, fits a model on an even sample of them
 * and replaces the contents of three tables: model values, grams with their weight and axis, and
 * vectors by path. An update embeds just the changed notes on the stored grams, or refits when
 * that no longer serves. A query is embedded on those same grams, so notes and queries must be
 * counted and keyed alike to be comparable.
 */
#include "kb/index/note_vectors.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "kb/text/text_grams.h"
#include "kb/vectors/semantic_model.h"

namespace quillet::kb {

namespace {

// Notes the model is fitted on, at most: evenly spread over a larger vault, they learn the
// same company of words at a fraction of the time.
constexpr std::size_t FIT_NOTES = 2000;
// The number of axes asked of the model. Updates and queries go by the stored model.dims instead,
// so a change here takes effect at the next refit.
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
    // Copied rather than cast in place, since the bytes of a column need not be aligned for float.
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(float));
    return v;
}

// Counts notes' grams with buffers kept from one note to the next.
class NoteGrams {
public:
    // The note's grams for the model: the title counts twice, as the head of the note.
    GramCounts of_row(const Statement& row, int first_column)
    {
        ids_.clear();
        for (int column : { 0, 0, 1, 2, 3 })
            append_gram_ids(row.text_view(first_column + column), ids_);
        return counter_.count(ids_);
    }

    GramCounts of_text(std::string_view text)
    {
        ids_.clear();
        append_gram_ids(text, ids_);
        return counter_.count(ids_);
    }

private:
    std::vector<GramId> ids_;
    GramCounter counter_;
};

// Carries the gram's 8 bytes over unchanged into SQLite's signed integer. A key may come out
// negative, which does no harm as long as both storing and looking up go through here.
std::int64_t as_key(GramId gram)
{
    std::int64_t key;
    std::memcpy(&key, &gram, sizeof key);
    return key;
}

constexpr const char* NOTE_ROWS = "SELECT m.path, f.title, f.tags, f.scenario, f.body FROM kb_meta m"
                                  " JOIN kb_fts f ON f.rowid = m.fts_rowid";

// A missing key reads as 0, so "no model stored" and "a model without axes" are the same case,
// dims == 0, to the callers.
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

// The stored grams, read one at a time as the texts need them and kept for the next text.
class StoredGrams {
public:
    StoredGrams(Database& db, int dims)
        : get_(db.prepare("SELECT idf, axis FROM kb_ask_grams WHERE gram = ?"))
    {
        table_.dims = dims;
    }

    // The table holding every stored gram of `text`.
    const GramTable& for_text(const GramCounts& text)
    {
        for (const auto& entry : text) {
            // Grams the model does not know are remembered too, so each gram costs one query
            // however many texts contain it.
            if (!looked_up_.insert(entry.first).second)
                continue;
            get_.bind(1, as_key(entry.first));
            const std::string_view axis = get_.step() ? get_.blob_view(1) : std::string_view();
            // An axis of another length is passed over as if the gram were unknown: with 64 dims
            // it must be 256 bytes. This also covers a gram without a row, whose view is empty.
            if (axis.size() == static_cast<std::size_t>(table_.dims) * sizeof(float))
                table_.add(entry.first, static_cast<float>(get_.real(0)), as_floats(axis).data());
            // Comes after the add because `axis` points into the current row and ends with the
            // reset.
            get_.reset();
        }
        // The table keeps growing, so it may also hold grams of earlier texts.
        return table_;
    }

private:
    Statement get_;
    GramTable table_;
    std::unordered_set<GramId> looked_up_;
};

}  // namespace

void create_vector_tables(Database& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS kb_ask_model (key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS kb_ask_grams (gram INTEGER PRIMARY KEY, idf REAL, axis BLOB);"
            "CREATE TABLE IF NOT EXISTS kb_ask_vectors (path TEXT PRIMARY KEY, vector BLOB) WITHOUT ROWID");
}

void refit_vectors(Database& db)
{
    std::vector<std::string> paths;
    std::vector<GramCounts> notes;
    NoteGrams grams;
    for (Statement rows = db.prepare(NOTE_ROWS); rows.step();) {
        paths.push_back(rows.text(0));
        notes.push_back(grams.of_row(rows, 1));
    }
    // Points into `notes`, which must not grow from here on.
    std::vector<const GramCounts*> sample;
    // Rounded up so that the sample stays within FIT_NOTES: 2000 notes give step 1 and are all
    // used, 2001 give step 2 and a sample of 1001, 4500 give step 3 and a sample of 1500.
    const std::size_t step = std::max<std::size_t>(1, (notes.size() + FIT_NOTES - 1) / FIT_NOTES);
    for (std::size_t i = 0; i < notes.size(); i += step)
        sample.push_back(&notes[i]);
    const GramTable model = fit_model(sample, DIMS);

    // All three tables are emptied together: vectors made on different axes cannot be compared.
    // The old rows go only after the new model is fitted.
    db.exec("DELETE FROM kb_ask_model; DELETE FROM kb_ask_grams; DELETE FROM kb_ask_vectors");
    set_model_value(db, "dims", model.dims);
    set_model_value(db, "fitted", static_cast<std::int64_t>(notes.size()));
    set_model_value(db, "folded_in", 0);
    // The zero dims stored above tell readers there is no model, and make the next update with
    // changes try a fit again.
    if (model.dims == 0)
        return;
    Statement insert_gram = db.prepare("INSERT INTO kb_ask_grams (gram, idf, axis) VALUES (?, ?, ?)");
    const std::size_t axis_bytes = static_cast<std::size_t>(model.dims) * sizeof(float);
    for (const auto& [gram, at] : model.row)
        insert_gram.bind(1, as_key(gram))
            .bind(2, static_cast<double>(model.idf[at]))
            .bind_blob(3, std::string_view(reinterpret_cast<const char*>(model.axis(at)), axis_bytes))
            .run();
    Statement insert_vector = db.prepare("INSERT INTO kb_ask_vectors (path, vector) VALUES (?, ?)");
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::vector<float> v = embed(notes[i], model);
        // A note without an embedding gets no row, so nearest() cannot return it.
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
    // Counts every indexed note handed in, so one edited in two updates counts twice. With 300
    // fitted notes, 100 folded in still pass (300 > 300 is false) and 101 cause a refit.
    const std::int64_t folded_in = model_value(db, "folded_in") + static_cast<std::int64_t>(indexed.size());
    // Notes added on an old model are described by its axes only; once they are a third of
    // the vault the model is learnt again.
    if (dims == 0 || folded_in * 3 > fitted) {
        // Reads the notes back from the index tables, so their rows must be up to date before this
        // function is called. It also sets the counter back to 0.
        refit_vectors(db);
        return;
    }
    StoredGrams grams(db, static_cast<int>(dims));
    Statement row = db.prepare(std::string(NOTE_ROWS) + " WHERE m.path = ?");
    Statement store = db.prepare("INSERT OR REPLACE INTO kb_ask_vectors (path, vector) VALUES (?, ?)");
    NoteGrams counter;
    for (const std::string& path : indexed) {
        row.bind(1, path);
        if (row.step()) {
            const GramCounts note = counter.of_row(row, 1);
            const std::vector<float> v = embed(note, grams.for_text(note));
            // The changed text may have no embedding any more; the vector of its former text must
            // not stay behind.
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
    StoredGrams grams(db_, dims_);
    const GramCounts counts = NoteGrams().of_text(text);
    const std::vector<float> query = embed(counts, grams.for_text(counts));
    if (query.empty())
        return best;
    // Reversed on purpose: the standard heap then keeps the smallest cosine at the front, where it
    // can be compared and evicted.
    const auto worse = [](const auto& a, const auto& b) { return a.second > b.second; };
    for (Statement rows = db_.prepare("SELECT path, vector FROM kb_ask_vectors"); rows.step();) {
        const std::string_view bytes = rows.blob_view(1);
        if (bytes.size() != query.size() * sizeof(float))
            continue;
        // The plain dot product equals the cosine only for vectors of length one, which embed()
        // has to deliver.
        float dot = 0;
        const char* p = bytes.data();
        for (std::size_t d = 0; d < query.size(); ++d, p += sizeof(float)) {
            float x;
            std::memcpy(&x, p, sizeof x);
            dot += x * query[d];
        }
        // With count 2 and 0.9 and 0.4 held, a 0.6 enters and 0.4 is popped. A tie with the
        // weakest does not enter, so the row read first stays.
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
    // Under the reversed order, sorting puts the highest cosine first.
    std::sort_heap(best.begin(), best.end(), worse);
    return best;
}

}  // namespace quillet::kb
