// Keys the agent presses anywhere on the desktop, whichever program has the keyboard focus:
// grabbed for the whole desktop and reported to the program that holds them. Called on the
// interface thread, which must have a running Qt application.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quillet::platform {

// A press of one of the grabbed keys, by the name it was grabbed under; it runs on the interface
// thread.
using GlobalKeyHandler = std::function<void(const std::string& keys)>;

// Why a key was not grabbed.
enum class GlobalKeyRefusal {
    Taken,  // another program holds it already; it stays theirs
    Unknown,  // no key of this keyboard goes by that name
};

struct RefusedGlobalKey {
    std::string keys;
    GlobalKeyRefusal reason = GlobalKeyRefusal::Taken;

    bool operator==(const RefusedGlobalKey&) const = default;
};

class GlobalKeys {
public:
    virtual ~GlobalKeys() = default;

    // Grabs each key, written as Qt's portable key text ("Ctrl+Alt+1", "Ctrl+Alt+Space": the
    // modifiers Ctrl, Alt, Shift and Meta, then one key), releasing what an earlier call grabbed.
    // A key counts whatever the state of Caps Lock and Num Lock. Returns the keys that were not
    // grabbed, in the order given; the others reach the handler until the next call or
    // release_global_keys.
    virtual std::vector<RefusedGlobalKey> grab_global_keys(
        const std::vector<std::string>& keys, GlobalKeyHandler handler)
        = 0;
    // Gives every grabbed key back; no handler call starts after this returns.
    virtual void release_global_keys() = 0;
};

}  // namespace quillet::platform
