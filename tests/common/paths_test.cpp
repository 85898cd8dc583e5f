/*
 * Checks where the program looks for its files and which runtime folder and display key a session
 * gets. detect turns the program's folder into a Locations value, set_current makes it current,
 * and the path functions then answer from it, so a test must set it before asking. The results
 * depend on environment variables, which each test sets through ScopedEnv so that the caller's own
 * environment does not leak in.
 */
#include "common/paths.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/runtime_folder.h"
#include "support/temp_home.h"

namespace quillet::paths {
namespace {

namespace fs = std::filesystem;
using quillet::testing::TempHome;

// Sets an environment variable for one scope (nullptr: unset) and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : name_(name)
    {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Several of these in one scope are undone in reverse order of creation, so nested changes of
    // one variable would unwind correctly too.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Just the pointer is kept, so the name must outlive this object.
    const char* name_;
    // No value means the variable was unset, which differs from set but empty; the destructor then
    // unsets it again.
    std::optional<std::string> old_;
};

TEST(Paths, BuildTreeIsDevelopmentModeWithDataBesideTheProgram)
{
    TempHome home;
    // A program folder pinned in the caller's environment would override the one passed to detect.
    ScopedEnv pin(PROGRAM_DIR_ENV, nullptr);
    const auto exe_dir = home.root() / "build" / "bin";
    std::filesystem::create_directories(exe_dir);
    const Locations loc = detect(exe_dir);
    EXPECT_FALSE(loc.packaged);
    EXPECT_EQ(loc.program_dir, exe_dir);
    set_current(loc);
    EXPECT_EQ(data_file(), exe_dir / "phrases.json");
    // In development mode the user's phrases and the shipped ones are the same file; in packaged
    // mode they are two, as the next test shows.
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
    // This folder beside bin is what the build tree above lacks. It holds the shipped files, while
    // the user's own go below XDG_DATA_HOME.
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
    // The pinned folder wins over the argument, and the result is development mode even for a
    // program in /usr/bin.
    const Locations loc = detect("/usr/bin");
    EXPECT_FALSE(loc.packaged);
    EXPECT_EQ(loc.program_dir, std::filesystem::path("/tmp/quillet-pinned"));
}

TEST(RuntimeFolder, OnlyTheSessionsOwnPrivateFolderIsTaken)
{
    const TempHome home;
    const fs::path good = home.root() / "good";
    const fs::path open = home.root() / "open";
    const fs::path others = home.root() / "others";
    const fs::path file = home.write("file", "x");
    // The modes are set by chmod afterwards, since those given at creation are reduced by the
    // umask.
    for (const fs::path& folder : { good, open, others })
        fs::create_directory(folder);
    ::chmod(good.c_str(), 0700);
    ::chmod(open.c_str(), 0755);
    ::chmod(others.c_str(), 0700);
    // Giving a folder to another user normally takes root. Where it fails, the folder stays the
    // user's own with mode 0700, so the last case then expects it to be usable.
    const bool can_give_away = ::getuid() == 0 && ::chown(others.c_str(), 65534, 65534) == 0;
    struct Case {
        const char* name;
        std::optional<std::string> value;  // nullopt: unset
        std::string problem;  // empty: usable
    };
    const Case cases[] = {
        { "a private folder of the user's", good.string(), "" },
        { "unset", std::nullopt, "XDG_RUNTIME_DIR 未设置" },
        { "empty", std::string(), "XDG_RUNTIME_DIR 未设置" },
        { "open to others", open.string(),
            "运行时文件夹 " + open.string() + " 的权限为 0755，应只有当前用户可以进入（0700）" },
        { "missing", (home.root() / "missing").string(),
            "运行时文件夹 " + (home.root() / "missing").string() + " 不存在或不是文件夹" },
        { "a file", file.string(), "运行时文件夹 " + file.string() + " 不存在或不是文件夹" },
        { "another user's", others.string(),
            can_give_away ? "运行时文件夹 " + others.string() + " 不属于当前用户" : "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv env("XDG_RUNTIME_DIR", c.value ? c.value->c_str() : nullptr);
        const RuntimeFolder folder = runtime_folder();
        EXPECT_EQ(folder.problem, c.problem);
        // The path is filled in even when there is a problem with the folder, so a caller has to
        // look at problem and not at an empty path.
        EXPECT_EQ(folder.path, c.value && !c.value->empty() ? fs::path(*c.value) : fs::path());
    }
}

TEST(RuntimeFolder, EachDisplayHasItsOwnKeyFitForAFileName)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* key;
    };
    // DISPLAY wins over WAYLAND_DISPLAY, and "none" stands in when both are unset. A character
    // unfit for a file name becomes an underscore and its hexadecimal code: ":" is 3A and "/" is
    // 2F, so "../x/" becomes ".._2Fx_2F" and cannot lead into another folder.
    const Case cases[] = {
        { ":0", nullptr, "_3A0" },
        { ":1", "wayland-0", "_3A1" },
        { "localhost:10.0", nullptr, "localhost_3A10.0" },
        { "../x/", nullptr, ".._2Fx_2F" },
        { nullptr, "wayland-1", "wayland-1" },
        { nullptr, nullptr, "none" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(display_key(), c.key);
    }
}

}  // namespace
}  // namespace quillet::paths
