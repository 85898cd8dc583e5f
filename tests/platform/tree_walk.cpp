/*
 * Reads a simulated application's accessibility tree into a flat list that tests can filter and
 * compare. The walk goes level by level through a queue, asking the platform for the attributes of
 * each element, and the helpers then narrow or flatten its result without touching the platform
 * again.
 */
#include "tree_walk.h"

#include <algorithm>
#include <deque>

namespace quillet::platform {

// A missing attribute, or one that holds no elements, gives an empty list, so a leaf needs no
// special case.
std::vector<AXElement> elements_of(Platform& platform, const AXElement& element, const char* attribute)
{
    return as_elements(platform.copy_attribute_value(element, attribute).value)
        .value_or(std::vector<AXElement> {});
}

std::vector<Seen> walk(Platform& platform, const AXElement& root)
{
    std::vector<Seen> seen;
    std::deque<Seen> queue { Seen { root, 0, "", std::nullopt, false } };
    while (!queue.empty()) {
        Seen at = queue.front();
        queue.pop_front();
        // The role must be read before the children are queued, because it decides their in_list
        // flag. The flag passes down to all descendants, while an outermost AXList itself stays
        // false.
        at.role = as_string(platform.copy_attribute_value(at.element, AX_ROLE).value).value_or("");
        at.value = as_string(platform.copy_attribute_value(at.element, AX_VALUE).value);
        for (const AXElement& child : elements_of(platform, at.element, AX_CHILDREN))
            queue.push_back(
                Seen { child, at.depth + 1, "", std::nullopt, at.in_list || at.role == "AXList" });
        seen.push_back(std::move(at));
    }
    return seen;
}

std::vector<Seen> with_role(const std::vector<Seen>& seen, const std::string& role)
{
    std::vector<Seen> out;
    std::copy_if(
        seen.begin(), seen.end(), std::back_inserter(out), [&](const Seen& s) { return s.role == role; });
    return out;
}

std::vector<std::string> values(const std::vector<Seen>& seen)
{
    std::vector<std::string> out;
    // Elements without a value keep their place as "(none)", so positions still match the input.
    for (const Seen& s : seen)
        out.push_back(s.value.value_or("(none)"));
    return out;
}

}  // namespace quillet::platform
