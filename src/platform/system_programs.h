// The two outside programs the panel runs: osascript for System Events steps and open for
// System Settings links. Both wait until the program exits; neither reports its outcome.
#pragma once

#include <string>

namespace quillet::platform {

class SystemPrograms {
public:
    virtual ~SystemPrograms() = default;

    // osascript -e <script>; output discarded, exit status not examined, no time limit.
    virtual void run_osascript(const std::string& script) = 0;
    // open <link>.
    virtual void open_url(const std::string& link) = 0;
};

}  // namespace quillet::platform
