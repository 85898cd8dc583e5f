#include "panel/phrases/phrase_save.h"

#include <filesystem>

#include "common/atomic_file.h"
#include "panel/notices/notices.h"

namespace quillet::panel {

namespace {

void warn_failed(Notices& notices, const char* error)
{
    notices.show_warning(QStringLiteral("话术保存失败：%1\n请检查磁盘空间或文件权限。").arg(QString::fromUtf8(error)));
}

}  // namespace

bool save_phrases_safe(Notices& notices, const phrases::Library& phrases)
{
    try {
        phrases::save_phrases(phrases);
        return true;
    } catch (const IoError& e) {
        warn_failed(notices, e.what());
    } catch (const std::filesystem::filesystem_error& e) {
        warn_failed(notices, e.what());
    }
    return false;
}

}  // namespace quillet::panel
