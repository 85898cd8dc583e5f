#include "panel/phrases/phrase_transfer.h"

#include <algorithm>
#include <set>
#include <system_error>

#include <QComboBox>

#include "common/atomic_file.h"
#include "panel/notices/file_chooser.h"
#include "panel/notices/file_error.h"
#include "panel/notices/notices.h"
#include "panel/phrases/phrase_filter.h"
#include "panel/phrases/phrase_library.h"
#include "panel/phrases/phrase_view.h"

namespace quillet::panel {

namespace fs = std::filesystem;

namespace {

const QString JSON_FILTERS = QStringLiteral("JSON 文件 (*.json);;所有文件 (*.*)");

[[noreturn]] void invalid(const std::string& error)
{
    throw ImportError("导入失败：文件无效（" + error + "）");
}

// The file's size, checked before anything is read: a device or a folder would never end, and a
// huge file would hold the panel while it is parsed.
void check_readable_size(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec)
        invalid("cannot open " + path.string() + ": " + ec.message());
    if (!fs::is_regular_file(status))
        invalid("不是普通文件：" + path.string());
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        invalid("cannot read " + path.string() + ": " + ec.message());
    if (size > MAX_IMPORT_BYTES)
        invalid("文件过大，超过 " + std::to_string(MAX_IMPORT_BYTES / (1024 * 1024)) + " MB");
}

// The shapes the phrase file holds; anything else would show as a blank card.
bool is_phrase(const Json& item)
{
    if (item.is_string())
        return true;
    return item.is_array() && !item.empty()
        && std::all_of(item.begin(), item.end(), [](const Json& block) { return block.is_object(); });
}

// The save chooser's default extension: a name typed without one gets ".json".
fs::path with_default_extension(const QString& chosen)
{
    fs::path path = chosen.toStdString();
    if (!path.has_extension())
        path += ".json";
    return path;
}

}  // namespace

void write_phrase_export(const phrases::Library& phrases, const fs::path& path)
{
    // Through a temporary file even here: the agent may pick an existing file, even the phrase
    // file itself, and a full disk must not leave it cut short.
    try {
        write_json_atomic(path, phrases);
    } catch (const IoError& e) {
        // The temporary file is ours, not the agent's: the message names the file they chose.
        std::string message = e.what();
        const std::string temporary = path.string() + ".tmp";
        if (const std::size_t at = message.find(temporary); at != std::string::npos)
            message.replace(at, temporary.size(), path.string());
        throw IoError(message);
    }
}

Json read_phrase_import(const fs::path& path)
{
    check_readable_size(path);
    Json imported;
    try {
        imported = parse_json_bounded(read_file(path));
    } catch (const IoError& e) {
        invalid(e.what());
    } catch (const JsonError& e) {
        invalid(e.what());
    }
    if (!imported.is_object())
        throw ImportError("导入失败：文件格式不正确（应为 JSON 对象）");
    return imported;
}

MergeCount merge_phrases(phrases::Library& phrases, const Json& imported)
{
    MergeCount count;
    for (const auto& group : imported.items()) {
        if (!group.value().is_array())
            continue;
        Json& list = group_list(phrases, group.key());
        std::set<std::string> held;
        for (const Json& phrase : list)
            held.insert(phrase.dump());
        for (const Json& item : group.value()) {
            if (!is_phrase(item)) {
                ++count.skipped;
            } else if (!held.insert(item.dump()).second) {
                ++count.present;
            } else {
                list.push_back(item);
                ++count.merged;
            }
        }
    }
    return count;
}

void PhraseView::export_phrases()
{
    const std::optional<QString> chosen = choose_save_file(
        window(), QStringLiteral("导出话术库"), QStringLiteral("phrases.json"), JSON_FILTERS);
    if (!chosen)
        return;
    const fs::path path = with_default_extension(*chosen);
    try {
        write_phrase_export(library_.phrases(), path);
    } catch (const IoError& e) {
        notices_.show_warning(file_error_message(QStringLiteral("导出失败："), e));
        return;
    }
    notices_.show_toast(QStringLiteral("已导出到 %1").arg(QString::fromStdString(path.filename().string())));
}

void PhraseView::import_phrases()
{
    const std::optional<QString> chosen
        = choose_open_file(window(), QStringLiteral("导入话术库"), JSON_FILTERS);
    if (!chosen)
        return;
    Json imported;
    try {
        imported = read_phrase_import(chosen->toStdString());
    } catch (const ImportError& e) {
        notices_.show_warning(QString::fromUtf8(e.what()));
        return;
    }
    // Merged aside first: a file without one usable phrase must not leave empty groups behind.
    phrases::Library merged = library_.phrases();
    const MergeCount count = merge_phrases(merged, imported);
    if (count.merged == 0 && count.present > 0) {
        notices_.show_toast(QStringLiteral("导入的 %1 条话术都已存在，未重复添加").arg(count.present));
        return;
    }
    if (count.merged == 0) {
        notices_.show_warning(QStringLiteral("导入文件中没有可用的话术"));
        return;
    }
    library_.phrases() = std::move(merged);
    if (!save())
        return;
    refill_groups(selected_group());
    refresh_cards();
    QString message = QStringLiteral("已合并导入 %1 条话术").arg(count.merged);
    if (count.skipped > 0)
        message += QStringLiteral("（已跳过 %1 条无效话术）").arg(count.skipped);
    if (count.present > 0)
        message += QStringLiteral("（%1 条已存在，未重复添加）").arg(count.present);
    notices_.show_toast(message);
}

}  // namespace quillet::panel
