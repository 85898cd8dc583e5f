#include "platform/native/atspi/atspi_collection.h"

#include <vector>

#include <atspi/atspi.h>

#include "platform/native/atspi/atspi_element.h"
#include "platform/native/atspi/atspi_owned.h"
#include "platform/native/atspi/atspi_reads.h"
#include "platform/native/atspi/atspi_roles.h"

namespace quillet::platform {

namespace {

// The rule's states: all of them present, or, for static text, EDITABLE absent.
GObjectPtr<AtspiMatchRule> make_rule(const AtspiRoleQuery& query, bool editable_only)
{
    std::vector<AtspiStateType> wanted;
    AtspiCollectionMatchType state_match = ATSPI_Collection_MATCH_ALL;
    if (query.text && !query.editable) {
        wanted.push_back(ATSPI_STATE_EDITABLE);
        state_match = ATSPI_Collection_MATCH_NONE;
    } else if (query.editable || editable_only) {
        wanted.push_back(ATSPI_STATE_EDITABLE);
        wanted.push_back(ATSPI_STATE_ENABLED);
        if (query.multi_line)
            wanted.push_back(ATSPI_STATE_MULTI_LINE);
    }
    GArray* state_array = g_array_new(FALSE, FALSE, sizeof(AtspiStateType));
    g_array_append_vals(state_array, wanted.data(), static_cast<guint>(wanted.size()));
    GObjectPtr<AtspiStateSet> states(atspi_state_set_new(state_array));
    g_array_free(state_array, TRUE);
    GArray* roles = g_array_new(FALSE, FALSE, sizeof(AtspiRole));
    for (const std::uint32_t role : query.roles) {
        const auto value = static_cast<AtspiRole>(role);
        g_array_append_val(roles, value);
    }
    GObjectPtr<AtspiMatchRule> rule(
        atspi_match_rule_new(states.get(), state_match, nullptr, ATSPI_Collection_MATCH_ALL, roles,
            ATSPI_Collection_MATCH_ANY, nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
    g_array_free(roles, TRUE);
    return rule;
}

// A single-line field is editable without MULTI_LINE, which a rule cannot ask for.
bool is_multi_line(AtspiAccessible* object)
{
    GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(object));
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_MULTI_LINE) != 0;
}

}  // namespace

std::optional<AXSearch> collection_search(AtspiAccessible* root, const AXMatch& match)
{
    const std::optional<AtspiRoleQuery> query = atspi_roles_for(match.role);
    if (!query)
        return std::nullopt;
    GObjectPtr<AtspiCollection> collection(atspi_accessible_get_collection_iface(root));
    if (!collection)
        return std::nullopt;
    const GObjectPtr<AtspiMatchRule> rule = make_rule(*query, match.editable_only);
    GError* error = nullptr;
    GArray* matches = atspi_collection_get_matches(
        collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, 0, TRUE, &error);
    if (error != nullptr || matches == nullptr) {
        GErrorPtr owned(error);
        if (matches != nullptr)
            g_array_free(matches, TRUE);
        return AXSearch { failure_code(root), {} };
    }
    AXSearch search;
    for (guint i = 0; i < matches->len; ++i) {
        GObjectPtr<AtspiAccessible> object(g_array_index(matches, AtspiAccessible*, i));
        if (query->text && query->editable && !query->multi_line && is_multi_line(object.get()))
            continue;
        AXFound found { make_object_element(object.get()), std::nullopt };
        if (match.with_text) {
            const AXResult text = query->text && !query->editable ? read_static_text(object.get())
                                                                  : read_attribute(object.get(), AX_VALUE);
            found.text = as_string(text.value);
        }
        search.found.push_back(std::move(found));
    }
    g_array_free(matches, TRUE);
    return search;
}

}  // namespace quillet::platform
