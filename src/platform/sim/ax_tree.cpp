/*
 * Keeps the nodes in one flat map and links them downwards by id, so a parent holds child ids and
 * not pointers. Single nodes, chains of groups and whole scene trees all pass through the first
 * add, which hands out the id, copies the parent's pid and appends to its child list. Ids start at
 * 1, which leaves 0 free to mean no node.
 */
#include "platform/sim/ax_tree.h"

namespace quillet::platform {

namespace {

constexpr const char* GROUP = "AXGroup";

std::optional<std::string> raw_text(const Json& raw, const char* key)
{
    // A key holding something other than a string counts as absent.
    const auto it = raw.find(key);
    if (it == raw.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

NodeId AXTree::add(NodeId parent, AXNode node)
{
    const NodeId id = next_id_++;
    // A parent that does not resolve, 0 included, is no error: the node becomes a root and keeps
    // the pid it came with.
    if (AXNode* owner = find(parent)) {
        node.pid = owner->pid;
        owner->children.push_back(id);
    }
    nodes_.emplace(id, std::move(node));
    return id;
}

NodeId AXTree::add(NodeId parent, const std::string& role, std::optional<std::string> value)
{
    AXNode node;
    node.role = role;
    node.value = std::move(value);
    return add(parent, std::move(node));
}

NodeId AXTree::nest(NodeId parent, int levels)
{
    for (int i = 0; i < levels; ++i)
        parent = add(parent, GROUP);
    return parent;
}

void AXTree::apply_raw(AXNode& node, const Json& raw)
{
    if (auto role = raw_text(raw, "role"))
        node.role = *role;
    // Absent keys clear these three texts and set the flags to their defaults, whereas role,
    // position and size keep what the node had.
    node.value = raw_text(raw, "value");
    node.title = raw_text(raw, "title");
    node.identifier = raw_text(raw, "identifier");
    node.input = raw.value("input", false);
    node.editable = raw.value("editable", false);
    node.enabled = raw.value("enabled", true);
    node.broken = raw.value("broken", false);
    if (const auto it = raw.find("position"); it != raw.end())
        node.position = AXPoint { (*it)[0].get<double>(), (*it)[1].get<double>() };
    if (const auto it = raw.find("size"); it != raw.end())
        node.size = AXSize { (*it)[0].get<double>(), (*it)[1].get<double>() };
}

NodeId AXTree::add_raw_children(NodeId parent, const Json& raw)
{
    NodeId input = 0;
    const auto children = raw.find("children");
    if (children == raw.end())
        return input;
    for (const Json& child : *children) {
        AXNode node;
        node.role = GROUP;
        apply_raw(node, child);
        const bool is_input = node.input;
        const NodeId id = add(parent, std::move(node));
        const NodeId below = add_raw_children(id, child);
        // The first mark in document order wins, a node before its descendants. Later children are
        // still added after the input is found.
        if (input == 0)
            input = is_input ? id : below;
    }
    return input;
}

const AXNode* AXTree::find(NodeId id) const
{
    const auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

AXNode* AXTree::find(NodeId id)
{
    const auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

void AXTree::remove_application(std::int64_t pid)
{
    // Goes by pid and not by links, so roots without a parent are removed too.
    std::erase_if(nodes_, [pid](const auto& entry) { return entry.second.pid == pid; });
}

}  // namespace quillet::platform
