/*
 * Looks for a program's text input from a root the profile picks, and either focuses it, returns
 * it or tells whether it refuses text. The three public functions differ only in the search they
 * pass to from_root, which resolves the root and handles failures for them all. They use the same
 * depth and value settings, so their answers describe the same search.
 */
#include "im_clients/focus/focus_shallowest.h"

#include <exception>
#include <type_traits>

#include "accessibility/ax_helpers.h"
#include "im_clients/chat_program_adapter.h"

namespace quillet::im {

namespace {

// Runs `search` from the profile's root; nothing without a root.
template <typename Search>
auto from_root(ChatProgramAdapter& program, Search search)
    -> std::invoke_result_t<Search, const platform::AXElement&>
{
    const ChatProgramProfile& profile = program.profile();
    try {
        const auto root = profile.input.root == "app" ? program.app_element() : program.first_window();
        // The empty braces fit each caller's result type: no element for the optional ones, false
        // for the bool one.
        if (!root)
            return {};
        return search(*root);
    } catch (const std::exception&) {
        // The searches report unreadable elements as missing; what escapes is the platform failing.
        if (profile.input_unreachable.empty())
            return {};
        // Thrown from inside the handler, so it reaches the caller. A profile without this text
        // gets the same empty result as a search that found nothing.
        throw UnsupportedClientAction(profile.input_unreachable);
    }
}

}  // namespace

std::optional<platform::AXElement> focus_shallowest_input(ChatProgramAdapter& program)
{
    const ElementProbe& input = program.profile().input;
    return from_root(program, [&input](const platform::AXElement& root) {
        return ax::focus_input(root, input.max_depth, input.allow_with_value);
    });
}

std::optional<platform::AXElement> find_shallowest_input(ChatProgramAdapter& program)
{
    const ElementProbe& input = program.profile().input;
    return from_root(
        program, [&input](const platform::AXElement& root) -> std::optional<platform::AXElement> {
            auto found = ax::bfs_find_input(root, input.max_depth, input.allow_with_value);
            // Only the one element the search returns is considered; if it takes no text the
            // result is nothing, with no further search for another.
            if (!found || !ax::is_editable_input(*found))
                return std::nullopt;
            return found;
        });
}

bool shallowest_input_refuses_text(ChatProgramAdapter& program)
{
    const ElementProbe& input = program.profile().input;
    return from_root(program, [&input](const platform::AXElement& root) {
        const auto found = ax::bfs_find_input(root, input.max_depth, input.allow_with_value);
        // True needs both a hit and a refusal, which separates a read-only input from no input at
        // all.
        return found && !ax::is_editable_input(*found);
    });
}

}  // namespace quillet::im
