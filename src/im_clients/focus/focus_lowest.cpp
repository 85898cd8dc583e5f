#include "im_clients/focus/focus_lowest.h"

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/send/send_errors.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

// Read-only messages of the history may share the role; only an editable one is the input. One
// search of the desktop's finds the candidates, whose positions are then read.
std::optional<platform::AXElement> lowest_input(const platform::AXElement& root, const ElementProbe& input)
{
    const platform::AXSearch search = platform::current().find_elements(root, { input.role, true, false });
    std::optional<platform::AXElement> lowest;
    double lowest_y = 0;
    for (const platform::AXFound& found : search.found) {
        // An element off screen (a hidden page's field) reads at a huge negative position.
        const double y = ax::ax_position(found.element).value_or(platform::AXPoint {}).y;
        if (!lowest || y > lowest_y) {
            lowest = found.element;
            lowest_y = y;
        }
    }
    return lowest;
}

}  // namespace

std::optional<platform::AXElement> find_lowest_input(ChatProgramAdapter& program)
{
    const auto root = program.app_element();
    if (!root)
        return std::nullopt;
    return lowest_input(*root, program.profile().input);
}

std::optional<platform::AXElement> focus_lowest_input(ChatProgramAdapter& program)
{
    const auto input = find_lowest_input(program);
    if (!input)
        return std::nullopt;
    platform::Platform& desktop = platform::current();
    const double asked = desktop.monotonic_seconds();
    const int focused = desktop.set_attribute_value(*input, platform::AX_FOCUSED, true);
    // A toolkit raises its window when it carries the focus call out: one that answers late
    // would take the front back from whatever the agent went on to, so the send stops here.
    if (desktop.monotonic_seconds() - asked > FOCUS_CALL_LIMIT_SECONDS)
        throw ProgramNotResponding(program.display_name());
    if (focused != platform::AX_ERROR_SUCCESS)
        return std::nullopt;
    desktop.sleep_seconds(FOCUS_SETTLE_SECONDS);
    return input;
}

}  // namespace quillet::im
