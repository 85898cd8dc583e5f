// Recognised lines of any text and position: cutting to the chat panel and grouping into
// messages never throws, keeps the panel's values in range, and every message has content.
// Input: one record per line, "x y_top width height confidence text", values relative to the
// window as the recogniser gives them.
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "fuzz_support.h"
#include "im_clients/read/wechat_ocr.h"

namespace {

using quillet::im::wechat_ocr::ObservationRecord;

std::optional<ObservationRecord> record(const std::string& line)
{
    ObservationRecord r;
    int used = 0;
    if (std::sscanf(
            line.c_str(), "%lf %lf %lf %lf %lf %n", &r.x, &r.y_top, &r.width, &r.height, &r.confidence, &used)
        != 5)
        return std::nullopt;
    // A recogniser reports finite boxes; infinities and NaN are no input it can give.
    for (const double v : { r.x, r.y_top, r.width, r.height, r.confidence }) {
        if (!std::isfinite(v))
            return std::nullopt;
    }
    r.x_center = r.x + r.width / 2;
    r.text = line.substr(static_cast<std::size_t>(used));
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    using namespace quillet::im::wechat_ocr;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<ObservationRecord> records;
    for (std::string line; std::getline(lines, line);) {
        if (auto r = record(line))
            records.push_back(std::move(*r));
    }
    const auto panel = filter_chat_area(records);
    for (const ObservationRecord& r : panel)
        fuzz::require(r.x >= 0 && r.x_center >= 0 && r.x_center <= 1, "panel values are in range");
    for (const ChatMessage& message : parse_observations(panel)) {
        fuzz::require(text::has_non_space(message.content), "a message has content");
        fuzz::require(message.sender.has_value(), "a message has a sender");
    }
    return 0;
}
