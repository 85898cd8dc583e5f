// The global shortcuts: keys held for the whole desktop, so that the agent sends the numbered
// phrases (Ctrl+Alt+1 to 9) while typing in the chat program, and opens the quick picker
// (Ctrl+Alt+Space) from anywhere. The keys are settings; one that another program holds is named
// in a notice and left to it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QString>

#include "common/json.h"
#include "im_clients/base.h"

namespace quillet::panel {

class Notices;

// The settings: the modifiers of the nine send keys (the digit is appended) and the picker's
// key, both as Qt's portable key text; an empty text turns them off.
inline constexpr const char* SEND_MODIFIERS_KEY = "global_send_modifiers";
inline constexpr const char* PICKER_KEY_KEY = "global_picker_key";
inline constexpr const char* DEFAULT_SEND_MODIFIERS = "Ctrl+Alt";
inline constexpr const char* DEFAULT_PICKER_KEY = "Ctrl+Alt+Space";

// What a global key does: send visible phrase n (1 to 9), or open the picker (n = 0).
struct GlobalKeyActions {
    std::function<void(int)> send_visible_phrase;
    std::function<void()> open_picker;
    // The target now; the send keys act only while its program (or the panel) has the focus.
    std::function<std::optional<im::DiscoveredClient>()> target;
};

// The key text in Qt's own spelling ("ctrl+alt+space" becomes "Ctrl+Alt+Space"), or nothing
// when it is no single key.
std::optional<std::string> normalize_key_text(const std::string& text);

class GlobalShortcuts {
public:
    GlobalShortcuts(Notices& notices, GlobalKeyActions actions);
    ~GlobalShortcuts();
    GlobalShortcuts(const GlobalShortcuts&) = delete;
    GlobalShortcuts& operator=(const GlobalShortcuts&) = delete;

    // Grabs the keys the settings name, giving back those grabbed before; refused keys are named
    // in a toast.
    void bind(const Json& settings);
    // The keys held now and what each does (0: the picker).
    const std::map<std::string, int>& bound() const { return bound_; }

private:
    void on_key(const std::string& keys);

    Notices& notices_;
    GlobalKeyActions actions_;
    std::map<std::string, int> bound_;
};

}  // namespace quillet::panel
