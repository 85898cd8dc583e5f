// A breadth-first walk over a simulated application's tree for tests: every element with its
// depth, role, value and whether it sits inside a list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quillet::platform {

struct Seen {
    AXElement element;
    int depth = 0;
    std::string role;
    std::optional<std::string> value;
    bool in_list = false;
};

std::vector<AXElement> elements_of(Platform& platform, const AXElement& element, const char* attribute);
std::vector<Seen> walk(Platform& platform, const AXElement& root);
std::vector<Seen> with_role(const std::vector<Seen>& seen, const std::string& role);
std::vector<std::string> values(const std::vector<Seen>& seen);

}  // namespace quillet::platform
