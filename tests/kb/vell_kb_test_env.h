// CloudEnv: a temporary home, search path and knowledge-base library for the cloud client and
// the replies that use it, with the stand-in vell-kb on the path and the AI tool's log.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runner/standin.h"
#include "support/temp_home.h"

namespace quillet::kb::testing {

struct CloudEnv {
    quillet::testing::TempHome temp;
    std::filesystem::path home = temp.root() / "home";
    std::filesystem::path bin = temp.root() / "bin";  // alone on PATH with the system folders
    std::filesystem::path library = temp.root() / "library";  // what the stand-in vell-kb serves
    std::filesystem::path log = temp.root() / "tolk.log";  // the stand-in AI tool's argv log
    runner::tests::ScopedEnv env { { "HOME", home.string() }, { "PATH", bin.string() + ":/usr/bin:/bin" },
        { "XDG_CACHE_HOME", (temp.root() / "cache").string() }, { "VELL_KB_ROOT", library.string() },
        { "TOLK_ARGV_LOG", log.string() }, { "TOLK_PAUSE_MS", "0" } };

    // Folders made; the stand-in vell-kb linked into bin.
    CloudEnv();

    void link(const std::string& name, const std::filesystem::path& target) const;
    void remove(const std::string& name) const;
    // An executable shell script in bin.
    std::filesystem::path script(const std::string& name, const std::string& body) const;
    // The router file under the home folder.
    void router(const std::string& json) const;
    std::filesystem::path doc(const std::string& relative, const std::string& text) const;

    bool tolk_ran() const;
    // The argument vector of the last run of the stand-in AI tool.
    std::vector<std::string> tolk_argv() const;
};

}  // namespace quillet::kb::testing
