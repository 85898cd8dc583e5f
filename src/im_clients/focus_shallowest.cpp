/*
 * Takes the search root and limits from the profile, leaves finding and focusing to
 * ax::focus_input, and turns an exception into either an empty result or the profile's own
 * message.
 */
#include "im_clients/focus_shallowest.h"

#include <exception>

#include "accessibility/ax_helpers.h"
#include "im_clients/chat_program_adapter.h"

namespace quillet::im {

std::optional<platform::AXElement> focus_shallowest_input(ChatProgramAdapter& program)
{
    const ChatProgramProfile& profile = program.profile();
    const ElementProbe& input = profile.input;
    try {
        const auto root = input.root == "app" ? program.app_element() : program.first_window();
        // A missing root is an ordinary empty result even when input_unreachable is set; that
        // message is for exceptions alone.
        if (!root)
            return std::nullopt;
        return ax::focus_input(*root, input.max_depth, input.allow_with_value);
    } catch (const std::exception&) {
        // The searches report unreadable elements as missing; what escapes is the platform failing.
        if (profile.input_unreachable.empty())
            return std::nullopt;
        throw UnsupportedClientAction(profile.input_unreachable);
    }
}

}  // namespace quillet::im
