// Reading another application's accessibility tree: typed attribute reads that give nothing
// on failure, and the breadth-first walk every structure search is built on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ax_element.h"

namespace quillet::ax {

std::optional<std::string> ax_role(const platform::AXElement& element);
// A text attribute (the value by default); nothing when it is missing or not text.
std::optional<std::string> ax_text(
    const platform::AXElement& element, std::string_view attribute = platform::AX_VALUE);
// The children in tree order; empty when they cannot be read.
std::vector<platform::AXElement> ax_children(const platform::AXElement& element);
// The application's windows in on-screen order; nothing when the read fails.
std::optional<std::vector<platform::AXElement>> ax_windows(const platform::AXElement& application);
// A flag attribute such as AX_ENABLED; nothing when it is missing or not a flag.
std::optional<bool> ax_flag(const platform::AXElement& element, std::string_view attribute);
std::optional<platform::AXSize> ax_size(const platform::AXElement& element);
std::optional<platform::AXPoint> ax_position(const platform::AXElement& element);

struct BfsHit {
    platform::AXElement element;
    int depth = 0;
};

using BfsTest = std::function<bool(const platform::AXElement& element, int depth)>;

// Breadth-first, first in first out, from (root, 0): the first element `accept` takes, with its
// depth. Elements deeper than max_depth are never examined; an element whose attributes cannot
// be read is passed over. The shallowest match therefore wins.
std::optional<BfsHit> bfs_find(const platform::AXElement& root, int max_depth, const BfsTest& accept);

}  // namespace quillet::ax
