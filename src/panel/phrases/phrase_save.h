// The guarded save of the phrase library: every change of the phrase view and every import is
// written through it, and a failed write is told to the agent rather than lost silently.
#pragma once

#include "phrases/phrase_store.h"

namespace quillet::panel {

class Notices;

// Writes the library; on a file-system error warns "话术保存失败：{error}\n请检查磁盘空间或文件权限。"
// and returns false. The library in memory is left as it is either way.
bool save_phrases_safe(Notices& notices, const phrases::Library& phrases);

}  // namespace quillet::panel
