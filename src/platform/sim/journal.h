// The simulated desktop's clock and journal: every event the program caused, in order, with a
// monotonic time stamp; kept in memory for tests and appended as JSON lines to a file when asked.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"

namespace quillet::platform {

struct JournalEntry {
    double time = 0;  // seconds since the desktop started, on its clock
    std::string kind;  // "activate", "focus", "pasteboard_clear", "pasteboard_write", "key", ...
    Json detail;  // an object with the kind's fields

    bool operator==(const JournalEntry&) const = default;
};

class Journal {
public:
    // With virtual time the clock stands still except when sleep_seconds advances it.
    Journal(bool virtual_time, const std::optional<std::filesystem::path>& file);

    double now() const;
    bool virtual_time() const { return virtual_time_; }
    void advance(double seconds);

    void record(const std::string& kind, Json detail);
    const std::vector<JournalEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    // Called with each entry's kind once it is recorded.
    void set_after_record(std::function<void(const std::string&)> after) { after_record_ = std::move(after); }

private:
    bool virtual_time_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double virtual_now_ = 0;
    std::vector<JournalEntry> entries_;
    std::ofstream file_;
    std::function<void(const std::string&)> after_record_;
};

}  // namespace quillet::platform
