// Helpers for the WeChat Work tests: a private temporary folder (to see what a send leaves
// behind), picture files good and bad, and the journal's event kinds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <QByteArray>
#include <QTemporaryDir>

#include "platform/sim/journal.h"
#include "platform/sim/scene/scene_builder.h"

namespace quillet::im {

// Points the process's temporary folder (TMPDIR) at a fresh folder while it lives.
class PrivateTemp {
public:
    PrivateTemp();
    ~PrivateTemp();
    PrivateTemp(const PrivateTemp&) = delete;
    PrivateTemp& operator=(const PrivateTemp&) = delete;

    std::filesystem::path root() const;
    // Names of the composed pictures ("wechat_mixed_*.png") left in the folder.
    std::vector<std::string> leftover_pictures() const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool had_previous_;
};

// Adds WeChat Work running with its window (5101) and no chat selected.
platform::SceneBuilder& add_wechat_work_without_chat(platform::SceneBuilder& scene);

// A photo-like PNG of that size.
QByteArray photo_png(int width, int height);
// A PNG whose header claims 100000 × 100000 pixels: tiny on disk, far beyond the decoder's limit.
QByteArray enormous_png();

std::vector<std::string> journal_kinds(const std::vector<platform::JournalEntry>& journal);
// How many entries of that kind the journal holds.
std::size_t count_kind(const std::vector<platform::JournalEntry>& journal, const std::string& kind);

}  // namespace quillet::im
