// Where each client's chat input and message nodes are expected in its accessibility tree, and
// where WeChat's input is clicked: the one place these numbers are written down.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace quillet::im {

// Where to find one element.
struct ElementProbe {
    std::string role;
    std::string root = "window";  // "app": the application element; "window": the main window
    int max_depth = 10;  // counted from the root, which is depth 0
    std::optional<int> exact_depth;  // the role must occur exactly this deep
    bool allow_with_value = false;  // an element that already holds a value will do

    bool operator==(const ElementProbe&) const = default;
};

// One client's expectations.
struct AXProbe {
    std::string client_id;
    bool uses_ax = true;  // false: window position and screen capture instead
    std::optional<ElementProbe> input;
    std::optional<ElementProbe> message;
    std::optional<int> click_bottom_offset;  // points above the window's bottom edge

    bool operator==(const AXProbe&) const = default;
};

// The table, keyed by client_id. Filled before main runs; read it from functions, not from
// other static initialisers.
extern const std::map<std::string, AXProbe> PROBES;

// The probe stored under the id, or nothing. Callers treat a missing probe as uses_ax true.
std::optional<AXProbe> get_probe(const std::string& client_id);

}  // namespace quillet::im
