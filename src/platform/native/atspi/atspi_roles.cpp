// AT-SPI role table. Text-like roles split on the EDITABLE state, so that a read-only text view
// reads as static text like a label does, and editable ones on MULTI_LINE: toolkits set it on text
// views, while single-line fields often carry no line state at all (Qt's line edit).
#include "platform/native/atspi/atspi_roles.h"

#include <algorithm>
#include <array>
#include <utility>

#include <atspi/atspi-constants.h>

namespace quillet::platform {

namespace {

// Roles that hold text: editable ones are inputs, the others are static text.
constexpr std::array TEXT_ROLES {
    ATSPI_ROLE_TEXT,
    ATSPI_ROLE_ENTRY,
    ATSPI_ROLE_PASSWORD_TEXT,
    ATSPI_ROLE_PARAGRAPH,
    ATSPI_ROLE_EDITBAR,
    ATSPI_ROLE_LABEL,
    ATSPI_ROLE_STATIC,
    ATSPI_ROLE_CAPTION,
    ATSPI_ROLE_HEADING,
    ATSPI_ROLE_DOCUMENT_TEXT,
};

constexpr std::array<std::pair<AtspiRole, const char*>, 21> OTHER_ROLES { {
    { ATSPI_ROLE_TABLE, "AXTable" },
    { ATSPI_ROLE_TREE_TABLE, "AXTable" },
    { ATSPI_ROLE_LIST, "AXList" },
    { ATSPI_ROLE_LIST_BOX, "AXList" },
    { ATSPI_ROLE_TREE, "AXList" },
    { ATSPI_ROLE_TABLE_ROW, "AXRow" },
    { ATSPI_ROLE_LIST_ITEM, "AXRow" },
    { ATSPI_ROLE_TREE_ITEM, "AXRow" },
    { ATSPI_ROLE_TABLE_CELL, "AXCell" },
    { ATSPI_ROLE_FRAME, "AXWindow" },
    { ATSPI_ROLE_WINDOW, "AXWindow" },
    { ATSPI_ROLE_DIALOG, "AXWindow" },
    { ATSPI_ROLE_ALERT, "AXWindow" },
    { ATSPI_ROLE_APPLICATION, "AXApplication" },
    { ATSPI_ROLE_PUSH_BUTTON, "AXButton" },
    { ATSPI_ROLE_TOGGLE_BUTTON, "AXButton" },
    { ATSPI_ROLE_SCROLL_PANE, "AXScrollArea" },
    { ATSPI_ROLE_IMAGE, "AXImage" },
    { ATSPI_ROLE_ICON, "AXImage" },
    { ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea" },
    { ATSPI_ROLE_SPLIT_PANE, "AXSplitGroup" },
} };

template <class Table> bool listed(const Table& table, std::uint32_t role)
{
    return std::find(table.begin(), table.end(), static_cast<AtspiRole>(role)) != table.end();
}

}  // namespace

std::optional<AtspiRoleQuery> atspi_roles_for(const std::string& ax_role)
{
    AtspiRoleQuery query;
    if (ax_role == "AXStaticText" || ax_role == "AXTextArea" || ax_role == "AXTextField") {
        query.roles.assign(TEXT_ROLES.begin(), TEXT_ROLES.end());
        query.text = true;
        query.editable = ax_role != "AXStaticText";
        query.multi_line = ax_role == "AXTextArea";
        return query;
    }
    for (const auto& [role, name] : OTHER_ROLES) {
        if (ax_role == name)
            query.roles.push_back(role);
    }
    if (query.roles.empty())
        return std::nullopt;
    return query;
}

std::string ax_role_name(const AtspiRoleFacts& facts)
{
    if (listed(TEXT_ROLES, facts.role)) {
        if (!facts.editable)
            return "AXStaticText";
        return facts.multi_line ? "AXTextArea" : "AXTextField";
    }
    const auto found = std::find_if(
        OTHER_ROLES.begin(), OTHER_ROLES.end(), [&](const auto& entry) { return entry.first == facts.role; });
    return found != OTHER_ROLES.end() ? found->second : "AXGroup";
}

}  // namespace quillet::platform
