// The outside programs on X11: the System Events Return script becomes Return typed into the
// named process's active window, and links open with xdg-open.
#pragma once

#include <string>

#include "platform/native/x11/x11_connection.h"
#include "platform/native/x11/x11_input.h"

namespace quillet::platform {

class X11SystemPrograms {
public:
    X11SystemPrograms(X11Connection& x, X11Input& input);

    // Types Return only when the active window belongs to the script's process, so that a key
    // never lands in another application; any other script does nothing.
    void run_osascript(const std::string& script);
    // xdg-open <link>, started without a shell and not waited for.
    static void open_url(const std::string& link);

private:
    X11Connection& x_;
    X11Input& input_;
};

}  // namespace quillet::platform
