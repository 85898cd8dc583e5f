#include "profile_tool/readers_preview.h"

#include <sstream>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/focus/focus_lowest.h"
#include "im_clients/profiles/client_profiles.h"

namespace quillet::profile_tool {

namespace {

std::string place_of(const std::optional<platform::AXElement>& element)
{
    if (!element)
        return "（没有）";
    const auto position = ax::ax_position(*element);
    std::ostringstream out;
    out << ax::ax_role(*element).value_or("?");
    if (position)
        out << " @" << position->x << ',' << position->y;
    return out.str();
}

}  // namespace

std::string preview_readers(const Json& entry)
{
    const std::vector<im::ChatProgramProfile> parsed
        = im::parse_client_profiles(dump_pretty(Json { { "programs", Json::array({ entry }) } }));
    im::ChatProgramProfile profile = parsed.front();
    std::ostringstream out;
    if (profile.input_focus == im::InputFocus::Click) {
        // A click profile still shows what an accessibility focus would find.
        profile.input.role = "AXTextArea";
    }
    im::ChatProgramAdapter program(profile);
    const auto application = program.app_element();
    out << "输入框（lowest，" << profile.input.role << "）: " << place_of(im::find_lowest_input(program))
        << '\n';
    out << "输入框（shallowest，深度 10 内）: "
        << place_of(application ? ax::bfs_find_input(*application, 10) : std::nullopt) << '\n';
    const std::vector<ChatMessage> messages = program.read_chat_messages(20);
    out << "读到的消息（" << messages.size() << " 条，最近 20 条内）:\n";
    for (const ChatMessage& message : messages)
        out << "  " << message.sender.value_or("对方") << " [" << message.time.value_or("") << "] "
            << message.content << '\n';
    return out.str();
}

}  // namespace quillet::profile_tool
