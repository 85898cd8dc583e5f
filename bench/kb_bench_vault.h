// A synthetic vault for the index benchmarks: notes with front matter and mixed Chinese and
// Latin bodies in folders of 100, in a temporary folder that goes away with the object.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillet::bench {

// `notes` notes of about 700 characters of body each; every 20th note holds "退款流程".
class SyntheticVault {
public:
    explicit SyntheticVault(int notes);
    ~SyntheticVault();
    SyntheticVault(const SyntheticVault&) = delete;
    SyntheticVault& operator=(const SyntheticVault&) = delete;

    std::string vault() const { return (root_ / "vault").string(); }
    std::string db() const { return (root_ / "kb_index.db").string(); }
    std::string floor_db() const { return (root_ / "floor.db").string(); }
    // Note i is notes()[i], in folder "f<i / 100>" as "note-<i>.md".
    const std::vector<std::string>& notes() const { return notes_; }

private:
    std::filesystem::path root_;
    std::vector<std::string> notes_;
};

}  // namespace quillet::bench
