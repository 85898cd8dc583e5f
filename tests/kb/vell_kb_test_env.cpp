#include "kb/vell_kb_test_env.h"

#include <fstream>

namespace quillet::kb::testing {

namespace fs = std::filesystem;

CloudEnv::CloudEnv()
{
    for (const fs::path& folder : { home, bin, library })
        fs::create_directories(folder);
    link("vell-kb", VELL_KB_TOOL);
}

void CloudEnv::link(const std::string& name, const fs::path& target) const
{
    // Creating a symlink fails when the name is taken, so an earlier entry goes first.
    remove(name);
    fs::create_symlink(target, bin / name);
}

void CloudEnv::remove(const std::string& name) const
{
    fs::remove(bin / name);
}

fs::path CloudEnv::script(const std::string& name, const std::string& body) const
{
    // Writing through an existing link would overwrite the program it points to, so the link is
    // removed and a new file made.
    remove(name);
    const fs::path file = bin / name;
    std::ofstream(file, std::ios::binary) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    return file;
}

void CloudEnv::router(const std::string& json) const
{
    const fs::path file = home / ".claude/skills/vell-kb-serve-entry/config/kb-router.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << json;
}

fs::path CloudEnv::doc(const std::string& relative, const std::string& text) const
{
    const fs::path file = library / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

bool CloudEnv::tolk_ran() const
{
    return fs::exists(log);
}

std::vector<std::string> CloudEnv::tolk_argv() const
{
    return runner::tests::read_standin_log(log).argv;
}

}  // namespace quillet::kb::testing
