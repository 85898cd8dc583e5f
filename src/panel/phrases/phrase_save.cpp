#include "panel/phrases/phrase_save.h"

#include <filesystem>

#include "common/atomic_file.h"
#include "panel/notices/file_error.h"
#include "panel/notices/notices.h"

namespace quillet::panel {

namespace {

// The cause first, then what was done to which file: a long path never hides why it failed.
template <typename Error> void warn_failed(Notices& notices, const Error& error)
{
    notices.show_warning(file_error_message(QStringLiteral("话术保存失败："), error)
        + QStringLiteral("\n请检查磁盘空间或文件权限。"));
}

}  // namespace

bool save_phrases_safe(Notices& notices, const phrases::Library& phrases)
{
    try {
        phrases::save_phrases(phrases);
        return true;
    } catch (const IoError& e) {
        warn_failed(notices, e);
    } catch (const std::filesystem::filesystem_error& e) {
        warn_failed(notices, e);
    }
    return false;
}

}  // namespace quillet::panel
