// Client profile files of any content: parsing either gives profiles or stops with a
// ProfileError; each profile's line pattern then turns any recognised lines into messages
// without throwing, and every message has content. Input: the file, then after a NUL byte the
// recognised lines, one per line of text, stacked from the top of the window down.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "fuzz_support.h"
#include "im_clients/profiles/client_profiles.h"
#include "im_clients/read/profile_chat_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    std::vector<platform::TextObservation> lines;
    std::istringstream rest(input.substr(std::min(split + 1, input.size())));
    double top = 0.95;
    for (std::string line; std::getline(rest, line) && lines.size() < 40; top -= 0.04)
        lines.push_back({ { 0.05, top, 0.6, 0.03 }, { { line, 0.9 } } });
    std::vector<im::ChatProgramProfile> profiles;
    try {
        profiles = im::parse_client_profiles(input.substr(0, split));
    } catch (const im::ProfileError&) {
        return 0;
    }
    for (const im::ChatProgramProfile& profile : profiles) {
        for (const ChatMessage& message :
            im::chat_lines_to_messages(lines, profile.read_region, profile.line_pattern))
            fuzz::require(text::has_non_space(message.content), "a message has content");
    }
    return 0;
}
