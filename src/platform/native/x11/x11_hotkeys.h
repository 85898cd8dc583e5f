// Global keys on an X display: passive grabs of each key on the root window (with and without
// Caps Lock and Num Lock), on a connection of their own that the interface thread watches for the
// presses. A key another client grabbed first is refused, never taken from it.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/global_keys.h"

struct _XDisplay;
class QSocketNotifier;

namespace quillet::platform {

class X11Hotkeys final : public GlobalKeys {
public:
    // The connection opens at the first grab, on the display named by DISPLAY.
    X11Hotkeys();
    ~X11Hotkeys() override;
    X11Hotkeys(const X11Hotkeys&) = delete;
    X11Hotkeys& operator=(const X11Hotkeys&) = delete;

    // Every key is refused as taken when the display cannot be opened.
    std::vector<RefusedGlobalKey> grab_global_keys(
        const std::vector<std::string>& keys, GlobalKeyHandler handler) override;
    void release_global_keys() override;

private:
    struct Grab {
        std::string keys;
        unsigned int keycode = 0;
        unsigned int modifiers = 0;
    };

    bool connect();
    // False when another client holds the key in any of its lock states; then none is kept.
    bool grab(unsigned int keycode, unsigned int modifiers);
    void ungrab(unsigned int keycode, unsigned int modifiers);
    void read_events();

    _XDisplay* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    unsigned int num_lock_ = 0;  // the modifier bit Num Lock sets on this keyboard
    std::vector<Grab> grabs_;
    std::set<unsigned int> held_;  // grabbed keys down now, so that auto-repeat presses once
    GlobalKeyHandler handler_;
};

}  // namespace quillet::platform
