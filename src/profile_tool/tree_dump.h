// A program's accessibility tree read once, node by node, as quillet-profile shows it and as the
// profile proposal works on it: depth, role, name, text, states and frame of every element.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ax_element.h"
#include "platform/geometry.h"

namespace quillet::profile_tool {

struct TreeNode {
    int depth = 0;  // 0 for the element the dump starts at
    std::string role;
    std::string name;  // AXTitle
    std::string text;  // AXValue
    bool editable = false;  // its value can be written (an input)
    bool enabled = true;
    bool focused = false;
    std::optional<platform::RectF> frame;  // global points, origin top left

    bool operator==(const TreeNode&) const = default;
};

// Below this depth, and past this many nodes, the dump stops.
inline constexpr int TREE_MAX_DEPTH = 40;
inline constexpr std::size_t TREE_MAX_NODES = 20000;

// The tree from `root` in depth-first order (children in order): an application's windows are its
// children. Elements that cannot be read are left out with what lies below them.
std::vector<TreeNode> dump_tree(const platform::AXElement& root, int max_depth = TREE_MAX_DEPTH);

// One line a node, indented by its depth: role, name, text, states and frame.
std::string format_tree(const std::vector<TreeNode>& nodes);

// The indices of the nodes below nodes[index], in order.
std::vector<std::size_t> subtree_of(const std::vector<TreeNode>& nodes, std::size_t index);

}  // namespace quillet::profile_tool
