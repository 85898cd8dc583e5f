#include "profile_tool/tree_dump.h"

#include <sstream>

#include "accessibility/ax_reads.h"
#include "platform/platform.h"

namespace quillet::profile_tool {

namespace {

constexpr double OFF_SCREEN = -1e6;

std::optional<platform::RectF> frame_of(const platform::AXElement& element)
{
    const auto position = ax::ax_position(element);
    const auto size = ax::ax_size(element);
    if (!position || !size)
        return std::nullopt;
    return platform::RectF { position->x, position->y, size->width, size->height };
}

void dump(const platform::AXElement& element, int depth, int max_depth, std::vector<TreeNode>& nodes)
{
    if (nodes.size() >= TREE_MAX_NODES)
        return;
    const auto role = ax::ax_role(element);
    if (!role)
        return;
    TreeNode node;
    node.depth = depth;
    node.role = *role;
    node.name = ax::ax_text(element, platform::AX_TITLE).value_or("");
    node.text = ax::ax_text(element, platform::AX_VALUE).value_or("");
    const platform::AXResult settable
        = platform::current().is_attribute_settable(element, platform::AX_VALUE);
    node.editable
        = settable.error == platform::AX_ERROR_SUCCESS && platform::as_bool(settable.value).value_or(false);
    node.enabled = ax::ax_flag(element, platform::AX_ENABLED).value_or(true);
    node.focused = ax::ax_flag(element, platform::AX_FOCUSED).value_or(false);
    node.frame = frame_of(element);
    nodes.push_back(std::move(node));
    if (depth >= max_depth)
        return;
    const std::vector<platform::AXElement> children = *role == "AXApplication"
        ? ax::ax_windows(element).value_or(std::vector<platform::AXElement> {})
        : ax::ax_children(element);
    for (const platform::AXElement& child : children)
        dump(child, depth + 1, max_depth, nodes);
}

}  // namespace

std::vector<TreeNode> dump_tree(const platform::AXElement& root, int max_depth)
{
    std::vector<TreeNode> nodes;
    dump(root, 0, max_depth, nodes);
    return nodes;
}

std::string format_tree(const std::vector<TreeNode>& nodes)
{
    std::ostringstream out;
    for (const TreeNode& node : nodes) {
        out << std::string(static_cast<std::size_t>(node.depth) * 2, ' ') << node.depth << ' ' << node.role;
        if (!node.name.empty())
            out << " name=\"" << node.name << '"';
        if (!node.text.empty())
            out << " text=\"" << node.text << '"';
        if (node.editable)
            out << " editable";
        if (!node.enabled)
            out << " disabled";
        if (node.focused)
            out << " focused";
        // Toolkits put what is not shown at the far negative end of the coordinates.
        if (node.frame && (node.frame->x < OFF_SCREEN || node.frame->y < OFF_SCREEN))
            out << " (不在屏幕上)";
        else if (node.frame)
            out << " @" << node.frame->x << ',' << node.frame->y << ' ' << node.frame->width << 'x'
                << node.frame->height;
        out << '\n';
    }
    return out.str();
}

std::vector<std::size_t> subtree_of(const std::vector<TreeNode>& nodes, std::size_t index)
{
    std::vector<std::size_t> below;
    for (std::size_t i = index + 1; i < nodes.size() && nodes[i].depth > nodes[index].depth; ++i)
        below.push_back(i);
    return below;
}

}  // namespace quillet::profile_tool
