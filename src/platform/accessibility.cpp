// The search of a subtree by attribute reads, for desktops without a search of their own.
#include "platform/accessibility.h"

namespace quillet::platform {

namespace {

struct Walk {
    Accessibility& accessibility;
    const AXMatch& match;
    AXSearch search;

    bool editable(const AXElement& element)
    {
        const AXResult settable = accessibility.is_attribute_settable(element, AX_VALUE);
        const AXResult enabled = accessibility.copy_attribute_value(element, AX_ENABLED);
        return as_bool(settable.value).value_or(false) && as_bool(enabled.value).value_or(true);
    }

    void visit(const AXElement& element, int depth)
    {
        const AXResult children = accessibility.copy_attribute_value(element, AX_CHILDREN);
        // The root's own failure is the search's; below it only a program that stopped answering.
        const bool fails_search = depth == 1
            ? children.error != AX_ERROR_NO_VALUE && children.error != AX_ERROR_ATTRIBUTE_UNSUPPORTED
            : children.error == AX_ERROR_CANNOT_COMPLETE;
        if (fails_search && search.error == AX_ERROR_SUCCESS)
            search.error = children.error;
        for (const AXElement& child : as_elements(children.value).value_or(std::vector<AXElement> {})) {
            const AXResult role = accessibility.copy_attribute_value(child, AX_ROLE);
            if (role.error != AX_ERROR_SUCCESS)
                continue;
            if (as_string(role.value) == match.role && (!match.editable_only || editable(child))) {
                std::optional<std::string> text;
                if (match.with_text)
                    text = as_string(accessibility.copy_attribute_value(child, AX_VALUE).value);
                search.found.push_back({ child, std::move(text) });
            }
            if (depth < AX_SEARCH_MAX_DEPTH)
                visit(child, depth + 1);
        }
    }
};

}  // namespace

AXSearch walk_for_elements(Accessibility& accessibility, const AXElement& root, const AXMatch& match)
{
    Walk walk { accessibility, match, {} };
    walk.visit(root, 1);
    return std::move(walk.search);
}

AXSearch Accessibility::find_elements(const AXElement& root, const AXMatch& match)
{
    return walk_for_elements(*this, root, match);
}

}  // namespace quillet::platform
