// The vault's learnt vectors in the index file: the model's grams, one vector per note, fitted
// by every rebuild and kept up to date by every update, in the writer's transaction.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kb/index/sqlite_db.h"

namespace quillet::kb {

// Creates the vector tables when they are absent.
void create_vector_tables(Database& db);

// Fits the model on the indexed notes (a sample of a large vault) and stores every note's vector.
void refit_vectors(Database& db);

// After an update: drops the removed notes' vectors and adds those of the indexed ones on the
// stored model; fits the model anew when there is none or the vault has changed too much for it.
void update_vectors(
    Database& db, const std::vector<std::string>& indexed, const std::vector<std::string>& removed);

// The notes nearest to a text by the stored vectors, best first, with their cosine. Empty when
// the index holds no model (an index written before it; the next update fits one).
class VectorReader {
public:
    explicit VectorReader(Database& db);
    std::vector<std::pair<std::string, float>> nearest(const std::string& text, std::size_t count);
    // Whether the index holds a model at all (a vault of a few notes may have none).
    bool has_model() const { return dims_ > 0; }

private:
    Database& db_;
    int dims_ = 0;
};

}  // namespace quillet::kb
