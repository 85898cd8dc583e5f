#include "common/paths.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace quillet::paths {
namespace {

using quillet::testing::TempHome;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, BuildTreeIsDevelopmentModeWithDataBesideTheProgram)
{
    TempHome home;
    ScopedEnv pin(PROGRAM_DIR_ENV, nullptr);
    const auto exe_dir = home.root() / "build" / "bin";
    std::filesystem::create_directories(exe_dir);
    const Locations loc = detect(exe_dir);
    EXPECT_FALSE(loc.packaged);
    EXPECT_EQ(loc.program_dir, exe_dir);
    set_current(loc);
    EXPECT_EQ(data_file(), exe_dir / "phrases.json");
    EXPECT_EQ(default_data_file(), data_file());
    EXPECT_EQ(config_file(), exe_dir / "config.json");
    EXPECT_EQ(draft_diff_file(), exe_dir / "draft_diffs.jsonl");
    EXPECT_EQ(app_resource_path("assets/donation-wechat.jpg"), exe_dir / "assets" / "donation-wechat.jpg");
}

TEST(Paths, InstallPrefixIsPackagedModeWithDataInXdgDataHome)
{
    TempHome home;
    ScopedEnv pin(PROGRAM_DIR_ENV, nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", (home.root() / "xdg").c_str());
    std::filesystem::create_directories(home.root() / "prefix" / "bin");
    std::filesystem::create_directories(home.root() / "prefix" / "share" / "quillet");
    const Locations loc = detect(home.root() / "prefix" / "bin");
    EXPECT_TRUE(loc.packaged);
    set_current(loc);
    EXPECT_EQ(data_file(), home.root() / "xdg" / "Quilldesk" / "phrases.json");
    EXPECT_EQ(config_file(), home.root() / "xdg" / "Quilldesk" / "config.json");
    EXPECT_EQ(default_data_file(), home.root() / "prefix" / "share" / "quillet" / "phrases.json");
    EXPECT_EQ(
        app_resource_path("assets/x.jpg"), home.root() / "prefix" / "share" / "quillet" / "assets" / "x.jpg");
}

TEST(Paths, DataHomeDefaultsUnderHomeAndProgramFolderCanBePinned)
{
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv user_home("HOME", "/home/agent");
    EXPECT_EQ(default_app_support_dir(), std::filesystem::path("/home/agent/.local/share/Quilldesk"));
    ScopedEnv pin(PROGRAM_DIR_ENV, "/tmp/quillet-pinned");
    const Locations loc = detect("/usr/bin");
    EXPECT_FALSE(loc.packaged);
    EXPECT_EQ(loc.program_dir, std::filesystem::path("/tmp/quillet-pinned"));
}

}  // namespace
}  // namespace quillet::paths
