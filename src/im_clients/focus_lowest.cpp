/*
 * Walks the application's accessibility tree, keeps the editable element of the profile's role
 * with the greatest y, and asks the platform to focus it; the element is returned only once that
 * request has succeeded and the settle pause has passed.
 */
#include "im_clients/focus_lowest.h"

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/chat_program_adapter.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

// Read-only messages of the history may share the role; only an editable one is the input.
std::optional<platform::AXElement> lowest_input(const platform::AXElement& root, const ElementProbe& input)
{
    std::optional<platform::AXElement> lowest;
    double lowest_y = 0;
    ax::bfs_find(root, input.max_depth, [&](const platform::AXElement& element, int) {
        if (ax::ax_role(element) != input.role || !ax::is_editable_input(element))
            return false;
        const double y = ax::ax_position(element).value_or(platform::AXPoint {}).y;
        // An element without a position counts as y 0, and the first match is taken whatever its
        // y. The comparison is strict, so of two inputs at y 700 the one met first stays.
        if (!lowest || y > lowest_y) {
            lowest = element;
            lowest_y = y;
        }
        // False even for a match, so the walk goes on and later elements can still win.
        return false;
    });
    return lowest;
}

}  // namespace

std::optional<platform::AXElement> focus_lowest_input(ChatProgramAdapter& program)
{
    const auto root = program.app_element();
    if (!root)
        return std::nullopt;
    const auto input = lowest_input(*root, program.profile().input);
    platform::Platform& desktop = platform::current();
    if (!input
        || desktop.set_attribute_value(*input, platform::AX_FOCUSED, true) != platform::AX_ERROR_SUCCESS)
        return std::nullopt;
    desktop.sleep_seconds(FOCUS_SETTLE_SECONDS);
    return input;
}

}  // namespace quillet::im
