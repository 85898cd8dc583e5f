/*
 * Keeps thumbnails in a map keyed by the expanded path and reuses one while the file's
 * modification time is unchanged.
 */
#include "panel/phrases/thumbnail_cache.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "common/block.h"
#include "phrases/phrase_images.h"

namespace quillet::panel {

namespace {

// More pictures than one phrase holds; past it the cache starts again.
constexpr std::size_t CACHE_LIMIT = 64;

struct Thumbnail {
    std::filesystem::file_time_type modified;
    QImage image;
};

}  // namespace

QImage cached_thumbnail(const std::string& path)
{
    static std::map<std::string, Thumbnail> cache;
    const std::string file = expand_user(path);
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) {
        // The file's time cannot be read, so its old picture is dropped rather than shown.
        cache.erase(file);
        return {};
    }
    const auto found = cache.find(file);
    if (found != cache.end() && found->second.modified == modified)
        return found->second.image;
    // Checked before inserting, so the map holds at most 64 entries.
    if (cache.size() >= CACHE_LIMIT)
        cache.clear();
    // A null result is stored too and returned until the file's time changes.
    QImage image = phrases::make_thumbnail(file);
    cache[file] = { modified, image };
    return image;
}

}  // namespace quillet::panel
