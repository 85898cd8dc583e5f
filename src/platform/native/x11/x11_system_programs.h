// The outside programs on X11: links open with xdg-open.
#pragma once

#include <string>

namespace quillet::platform {

// xdg-open <link>, started without a shell and not waited for; a link that xdg-open would read as
// one of its options is dropped.
void xdg_open(const std::string& link);

}  // namespace quillet::platform
