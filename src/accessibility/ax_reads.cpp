/*
 * Turns raw attribute reads into typed optionals and walks the tree breadth-first on top of them.
 * Every typed read goes through read_as, so a missing attribute and one of the wrong type look the
 * same to the caller. bfs_find expands elements with ax_children, where a failed read simply ends
 * that branch.
 */
#include "accessibility/ax_reads.h"

#include <deque>

#include "input/input_primitives.h"

namespace quillet::ax {

namespace {

// The converter must itself return an optional of T, since it decides whether the value has the
// expected type.
template <typename T, typename Convert>
std::optional<T> read_as(const platform::AXElement& element, std::string_view attribute, Convert convert)
{
    const auto value = input::get_ax_attr(element, attribute);
    return value ? convert(*value) : std::nullopt;
}

}  // namespace

std::optional<std::string> ax_role(const platform::AXElement& element)
{
    return ax_text(element, platform::AX_ROLE);
}

std::optional<std::string> ax_text(const platform::AXElement& element, std::string_view attribute)
{
    return read_as<std::string>(element, attribute, platform::as_string);
}

std::vector<platform::AXElement> ax_children(const platform::AXElement& element)
{
    return read_as<std::vector<platform::AXElement>>(element, platform::AX_CHILDREN, platform::as_elements)
        .value_or(std::vector<platform::AXElement> {});
}

// Unlike ax_children, keeps a failed read apart from an empty list, so callers can tell the two
// cases apart.
std::optional<std::vector<platform::AXElement>> ax_windows(const platform::AXElement& application)
{
    return read_as<std::vector<platform::AXElement>>(
        application, platform::AX_WINDOWS, platform::as_elements);
}

std::optional<bool> ax_flag(const platform::AXElement& element, std::string_view attribute)
{
    return read_as<bool>(element, attribute, platform::as_bool);
}

std::optional<platform::AXSize> ax_size(const platform::AXElement& element)
{
    return read_as<platform::AXSize>(element, platform::AX_SIZE, platform::as_size);
}

std::optional<platform::AXPoint> ax_position(const platform::AXElement& element)
{
    return read_as<platform::AXPoint>(element, platform::AX_POSITION, platform::as_point);
}

std::optional<BfsHit> bfs_find(const platform::AXElement& root, int max_depth, const BfsTest& accept)
{
    // Elements are queued with their depth, and all of one level are tested before the next. The
    // depth limit also bounds the walk, as visited elements are not remembered.
    std::deque<BfsHit> queue;
    queue.push_back({ root, 0 });
    while (!queue.empty()) {
        BfsHit next = std::move(queue.front());
        queue.pop_front();
        // Children are queued only up to max_depth, so this stops just the root, when max_depth is
        // negative.
        if (next.depth > max_depth)
            continue;
        if (accept(next.element, next.depth))
            return next;
        // Children of the deepest level would be dropped unexamined, so they are not read.
        if (next.depth == max_depth)
            continue;
        for (platform::AXElement& child : ax_children(next.element))
            queue.push_back({ std::move(child), next.depth + 1 });
    }
    return std::nullopt;
}

}  // namespace quillet::ax
