/*
 * Counts sends per phrase in a map and mirrors it to a JSON file. The constructor loads the
 * counts, uses looks one up, and count_send raises one and writes the full list again. All of them
 * build the map key from the group and a hash of the phrase's JSON text, so a count belongs to a
 * value and not to a position.
 */
#include "phrases/phrase_stats.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "common/atomic_file.h"
#include "common/paths.h"

namespace quillet::phrases {

namespace {

// FNV-1a, 64 bits: stable across runs and builds, unlike std::hash.
std::string hash_of(const Json& phrase)
{
    std::uint64_t hash = 14695981039346656037ULL;
    // Stored counts are found again only through this exact compact text, so other dump settings
    // could orphan them. Invalid UTF-8 is replaced, where the default would throw.
    for (const unsigned char byte : phrase.dump(-1, ' ', false, Json::error_handler_t::replace)) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    // Sixteen zero-padded hex digits and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string key_of(const std::string& group, const std::string& hash)
{
    return group + '\n' + hash;
}

}  // namespace

std::filesystem::path phrase_stats_file()
{
    return paths::data_file().parent_path() / "phrase_stats.json";
}

std::string phrase_key(const std::string& group, const Json& phrase)
{
    return key_of(group, hash_of(phrase));
}

PhraseStats::PhraseStats(std::filesystem::path file)
    : file_(std::move(file))
{
    std::optional<Json> stored;
    try {
        stored = try_parse_json_bounded(read_file(file_));
    } catch (const IoError&) {
        return;
    }
    if (!stored || !stored->is_object())
        return;
    const auto counts = stored->find("counts");
    if (counts == stored->end() || !counts->is_array())
        return;
    for (const Json& item : *counts) {
        if (!item.is_object())
            continue;
        // A missing member becomes null and fails the type checks below, which skips the item.
        const Json group = item.value("group", Json());
        const Json hash = item.value("hash", Json());
        const Json count = item.value("count", Json());
        if (!group.is_string() || !hash.is_string() || !count.is_number_integer()
            || count.get<long long>() <= 0)
            continue;
        // The cap keeps the value within int and leaves room to count on: 5,000,000,000 is read as
        // 1,000,000,000.
        const auto value = static_cast<int>(std::min<long long>(count.get<long long>(), 1'000'000'000));
        counts_[key_of(group, hash)] = { group, hash, value };
    }
}

int PhraseStats::uses(const std::string& group, const Json& phrase) const
{
    const auto found = counts_.find(phrase_key(group, phrase));
    return found == counts_.end() ? 0 : found->second.count;
}

bool PhraseStats::count_send(const std::string& group, const Json& phrase)
{
    const std::string hash = hash_of(phrase);
    Count& count = counts_[key_of(group, hash)];
    count.group = group;
    count.hash = hash;
    ++count.count;
    Json list = Json::array();
    for (const auto& [key, item] : counts_)
        list.push_back({ { "group", item.group }, { "hash", item.hash }, { "count", item.count } });
    try {
        // As the whole map is written, a count that failed to reach the file goes out with the
        // next write that succeeds.
        write_json_atomic(file_, Json { { "counts", list } });
    } catch (const IoError&) {
        return false;
    }
    return true;
}

}  // namespace quillet::phrases
