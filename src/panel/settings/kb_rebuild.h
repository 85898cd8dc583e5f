// Index rebuilds started from the AI and knowledge settings: the rebuild on a background thread
// with its outcome handed to the interface thread, and the progress window of a rebuild after
// a save.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "panel/look/palette.h"

class QObject;
class QWidget;

namespace quillet::panel {

class Notices;
class Settings;

inline constexpr Shade REBUILD_FAILED_COLOUR { "#cf1322", "#FF7875" };
inline constexpr Shade REBUILD_DONE_COLOUR { "#389e0d", "#73D13D" };
inline constexpr int PROGRESS_ERROR_CHARS = 50;
inline constexpr int PROGRESS_ERROR_CLOSE_MS = 3000;

struct RebuildOutcome {
    std::int64_t count = 0;  // notes visited, on success
    std::optional<QString> error;  // the error text of a failed rebuild
};

// Runs rebuild_index for the vault on its own thread and hands the outcome to `done` on the
// interface thread while `context` lives.
void rebuild_async(QObject* context, const std::string& vault_path, std::function<void(RebuildOutcome)> done);

// The rebuild after "保存": the modal "建立索引" window over the panel window `root` while it runs,
// the knowledge row updated from `settings` when it ends, and a failure shown in the window for a
// few seconds.
void rebuild_with_progress(
    QWidget* root, Notices& notices, const Settings& settings, const std::string& vault_path);

// "✕ 重建失败：" and the first `chars` characters of the error text.
QString rebuild_failure_text(const QString& error, int chars);

}  // namespace quillet::panel
