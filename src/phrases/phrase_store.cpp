/*
 * Turns a phrase file on disk into a library in memory and back, falling through from the phrase
 * file to the seed file to built-in groups. Each load first clears a process-wide marker and sets
 * it again only if the phrase file exists but yields no object, so damaged_file_marker() speaks
 * for the latest load alone. The overloads without paths take theirs from paths and forward to the
 * full versions.
 */
#include "phrases/phrase_store.h"

#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "common/atomic_file.h"
#include "common/damaged_file.h"
#include "common/paths.h"

namespace quillet::phrases {

namespace fs = std::filesystem;

namespace {

// Guards marker, which loads write and damaged_file_marker() reads; both sides copy the path while
// holding the lock.
std::mutex marker_mutex;
fs::path marker;

void set_marker(const fs::path& value)
{
    const std::lock_guard lock(marker_mutex);
    marker = value;
}

// The file as a JSON object, or nullopt when it cannot be read, is not JSON (or nests too deep),
// or is no object.
std::optional<Library> read_library(const fs::path& file)
{
    std::string bytes;
    try {
        bytes = read_file(file);
    } catch (const IoError&) {
        return std::nullopt;
    }
    std::optional<Library> parsed = try_parse_json_bounded(bytes);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

// Copies the damaged file aside with its timestamps; the backup's path, or the file's own path
// when the copy fails.
fs::path back_up_damaged(const fs::path& file)
{
    const fs::path backup = damaged_backup_name(file);
    std::error_code ec;
    fs::copy_file(file, backup, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return file;
    // A plain copy would carry the time of copying. Failing to carry the old time over is
    // tolerated, since the backup's content is already complete.
    const auto modified = fs::last_write_time(file, ec);
    if (!ec)
        fs::last_write_time(backup, modified, ec);
    return backup;
}

bool same_file(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    // equivalent() reports an error when a path cannot be resolved, so the textual comparison then
    // decides: "a/./b" and "a/b" still match.
    return fs::equivalent(a, b, ec) || a.lexically_normal() == b.lexically_normal();
}

}  // namespace

Library default_phrases()
{
    Library lib = Library::object();
    lib["问候语"] = { "您好，我是您的专属客服，请问有什么可以帮您？",
        "您好，感谢您的耐心等待，现在为您处理。", "早上好！有什么需要帮助的吗？" };
    lib["常用回复"] = { "好的，我这边帮您查一下，请稍等。", "已收到您的反馈，我们会尽快处理。",
        "非常抱歉给您带来不便，我们马上为您解决。", "感谢您的理解与支持！" };
    lib["结束语"] = { "还有其他问题吗？如果没有的话，祝您生活愉快！",
        "问题已解决，如有其他需要随时联系我们。", "感谢咨询，再见！" };
    return lib;
}

Library load_phrases(const fs::path& file, const fs::path& seed_file)
{
    set_marker({});
    std::error_code ec;
    if (fs::exists(file, ec)) {
        if (auto lib = read_library(file))
            return std::move(*lib);
        set_marker(back_up_damaged(file));
    }
    // A seed path naming the phrase file itself is skipped, as that file has just been found
    // absent or unusable.
    if (!same_file(seed_file, file) && fs::exists(seed_file, ec)) {
        if (auto lib = read_library(seed_file))
            return std::move(*lib);
    }
    return default_phrases();
}

Library load_phrases()
{
    return load_phrases(paths::data_file(), paths::default_data_file());
}

fs::path damaged_file_marker()
{
    const std::lock_guard lock(marker_mutex);
    return marker;
}

void save_phrases(const Library& phrases, const fs::path& file)
{
    write_json_atomic(file, phrases);
}

void save_phrases(const Library& phrases)
{
    save_phrases(phrases, paths::data_file());
}

}  // namespace quillet::phrases
