/*
 * Stamps events with a real or virtual clock, keeps them in memory and can mirror them to a file
 * as JSON lines.
 */
#include "platform/sim/journal.h"

#include <cstdio>

namespace quillet::platform {

Journal::Journal(bool virtual_time, const std::optional<std::filesystem::path>& file)
    : virtual_time_(virtual_time)
{
    if (!file)
        return;
    // Appended, so that runs and processes sharing one journal file keep each other's lines.
    file_.open(*file, std::ios::app | std::ios::binary);
    // Failing to open the file is reported but not fatal; entries are still kept in memory.
    if (!file_)
        std::fprintf(stderr, "simulated desktop: cannot open journal %s\n", file->string().c_str());
}

double Journal::now() const
{
    if (virtual_time_)
        return virtual_now_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Journal::advance(double seconds)
{
    if (seconds > 0)
        virtual_now_ += seconds;
}

void Journal::record(const std::string& kind, Json detail)
{
    JournalEntry entry { now(), kind, detail.is_object() ? std::move(detail) : Json::object() };
    if (file_) {
        Json line = { { "t", entry.time }, { "kind", entry.kind } };
        line.update(entry.detail);
        // Invalid UTF-8 is replaced instead of making dump throw, and the flush lets other readers
        // see the line at once.
        file_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        file_.flush();
    }
    entries_.push_back(std::move(entry));
    if (after_record_)
        after_record_(kind);
}

}  // namespace quillet::platform
