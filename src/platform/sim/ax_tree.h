// The element store of the simulated desktop: every application's accessibility nodes, keyed
// by ids that are never reused, so that a handle to a removed node simply stops resolving.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/json.h"
#include "platform/ax_element.h"

namespace quillet::platform {

using NodeId = std::uint64_t;

struct AXNode {
    std::int64_t pid = 0;
    std::string role;
    std::optional<std::string> value;
    std::optional<std::string> title;
    std::optional<std::string> identifier;
    std::vector<NodeId> children;
    std::optional<AXPoint> position;
    std::optional<AXSize> size;
    std::optional<std::int64_t> window_number;  // a window element: geometry comes from the window
    bool input = false;  // the chat input: editable, the paste target
    bool editable = false;  // takes text like an input, but pastes into it are not followed
    bool enabled = true;
    bool broken = false;  // every read fails, as with an element mid-change
};

class AXTree {
public:
    // Adds a node as the last child of `parent` (0 for none) and returns its id.
    NodeId add(NodeId parent, AXNode node);
    // A node of `role` with an optional value, of the parent's application.
    NodeId add(NodeId parent, const std::string& role, std::optional<std::string> value = std::nullopt);
    // A chain of `levels` groups below `parent`; returns the deepest (the parent when levels is 0).
    NodeId nest(NodeId parent, int levels);
    // Adds the children of a raw tree node (scene format) below `parent`; returns the first
    // node marked as input, or 0.
    NodeId add_raw_children(NodeId parent, const Json& raw);
    // Copies role, value, title, identifier and flags of a raw node onto an existing node.
    static void apply_raw(AXNode& node, const Json& raw);

    const AXNode* find(NodeId id) const;
    AXNode* find(NodeId id);
    // Removes every node of the application.
    void remove_application(std::int64_t pid);

private:
    std::unordered_map<NodeId, AXNode> nodes_;
    NodeId next_id_ = 1;
};

}  // namespace quillet::platform
