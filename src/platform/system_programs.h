// The outside programs the panel hands work to: a link opened by the desktop's own handler.
#pragma once

#include <string>

namespace quillet::platform {

class SystemPrograms {
public:
    virtual ~SystemPrograms() = default;

    // Opens a settings page or a web address with the desktop's handler (xdg-open on X11). It
    // returns without waiting and reports nothing: a link nobody handles is simply not shown.
    // Any thread.
    virtual void open_url(const std::string& link) = 0;
};

}  // namespace quillet::platform
