/*
 * Loads scenes from files and from inline text, and checks either the parsed applications and
 * windows or the text of the SceneError. Table-driven cases pass each load through one helper that
 * turns the error into a string, then look for the source's name and a fragment of the problem.
 * The later tests build the default platform from environment variables, which a scoped guard sets
 * before the platform is made and puts back afterwards. Broken input comes from fixtures, from
 * literals or from files generated in a temporary home.
 */
#include "platform/sim/scene/scene.h"

#include <cstdlib>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/default_platform.h"
#include "support/temp_home.h"

namespace quillet::platform {
namespace {

using quillet::testing::fixture;

// Sets an environment variable for one test and restores the previous value.
class ScopedEnv {
public:
    // No value means the variable is unset for the scope, which differs from setting it to an
    // empty text.
    ScopedEnv(const char* name, const std::optional<std::string>& value)
        : name_(name)
    {
        // The old value is copied before anything changes, because setenv and unsetenv may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            previous_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // Guards are destroyed in reverse order, so nested ones for the same variable end at the
        // value found first.
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard.
    const char* name_;
    // Empty when the variable was not set, in which case the destructor unsets it again.
    std::optional<std::string> previous_;
};

// Only a SceneError becomes text; another exception passes through and fails the test.
std::string scene_error_of(const std::function<void()>& load)
{
    try {
        load();
    } catch (const SceneError& error) {
        return error.what();
    }
    // This matches none of the expected problems, so a load that wrongly succeeds fails its case
    // and shows this text.
    return "(no error)";
}

// An application without a name yields "?", so the list keeps one entry per running application,
// in the platform's order.
std::vector<std::string> running_names(Platform& platform)
{
    std::vector<std::string> names;
    for (const RunningApplication& app : platform.running_applications())
        names.push_back(app.localized_name.value_or("?"));
    return names;
}

TEST(SceneFile, BadFilesStopWithTheFileAndTheProblem)
{
    struct Case {
        const char* file;
        const char* problem;
    };
    const Case cases[] = {
        { "platform/broken_json.json", "not valid JSON" },
        { "platform/unknown_client.json", "applications[0].client: unknown client kind \"qq\"" },
        { "platform/no_such_scene.json", "cannot be read" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = fixture(c.file).string();
        const std::string message = scene_error_of([&] { load_scene_file(path); });
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
}

// A scene whose one window carries a raw accessibility tree `levels` nodes deep; the tree starts
// five levels down and takes two per node.
std::string scene_with_raw_tree(int levels)
{
    std::string opening;
    std::string closing;
    // Each round opens an object and its array of children. The closing text is the same for each
    // node, so appending it still nests correctly.
    for (int i = 0; i < levels; ++i) {
        opening += R"({"role": "AXGroup", "children": [)";
        closing += "]}";
    }
    // The innermost empty object adds one more level: 25 nodes reach 5 + 50 + 1 = 56 levels, and
    // 30 nodes reach 66.
    return R"({"applications": [{"name": "a", "windows": [{"ax": )" + opening + "{}" + closing + "}]}]}";
}

TEST(SceneFile, HostileFilesAreRefusedWithTheFileAndTheProblem)
{
    quillet::testing::TempHome home;
    const std::filesystem::path fifo = home.root() / "fifo.json";
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that opened it
    // without checking its kind would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::filesystem::path file;
        const char* problem;
    };
    const Case cases[] = {
        { "a raw tree nested past the bound", home.write("deep.json", scene_with_raw_tree(30)),
            "nested deeper than 64 levels" },
        { "a raw tree 20,000 levels deep", home.write("hostile.json", scene_with_raw_tree(20000)),
            "nested deeper than 64 levels" },
        { "a number beyond a double", home.write("huge.json", R"({"screen": {"width": 1e400}})"),
            "not valid JSON" },
        { "a FIFO without a writer", fifo, "not a regular file" },
        { "a folder", home.root(), "not a regular file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = scene_error_of([&] { load_scene_file(c.file); });
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the file's name.
        EXPECT_EQ(message.rfind("scene " + c.file.string() + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
    // The counterpart to the refusals: a tree of 56 levels stays within the bound of 64 and still
    // loads.
    EXPECT_EQ(load_scene_file(home.write("fine.json", scene_with_raw_tree(25))).applications.size(), 1u);
}

TEST(SceneFile, MistakesInAValidDocumentNameTheirPlace)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // These texts parse as JSON, so the errors come from checking their content. Where a place is
    // given, it is the path from the root with indexes counted from 0.
    const Case cases[] = {
        { R"({"applicatons": []})", "unknown key \"applicatons\"" },
        { R"({"applications": [{"name": "a", "windows": [{"layer": "0"}]}]})",
            "applications[0].windows[0].layer: expected an integer" },
        { R"({"applications": [{"name": "a", "pid": 7}, {"name": "b", "pid": 7}]})", "pid 7 is used twice" },
        { R"({"frontmost": "微信", "applications": []})", "no application is named \"微信\"" },
        { R"({"applications": [{"name": "a", "chat": {}}]})", "applications[0]: a chat needs a client kind" },
        { R"({"applications": [{"name": "a", "windows": [{"ax": {"children": [{"role": 3}]}}]}]})",
            "applications[0].windows[0].ax.children[0].role: expected a string" },
        { R"({"screens": []})", "at least one screen" },
        { R"({"permissions": {"accessibility": "yes"}})",
            "permissions.accessibility: expected true or false" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string message = scene_error_of([&] { parse_scene_text(c.text, "inline"); });
        EXPECT_EQ(message.rfind("scene inline: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
}

TEST(SceneFile, MissingIdsAreAssignedWithoutTakingGivenOnes)
{
    const Scene scene = parse_scene_text(R"({"applications": [
        {"name": "a", "windows": [{}, {"number": 1001}]},
        {"name": "b", "pid": 501, "windows": [{}]}]})",
        "inline");
    // The first application names no pid, and 501 is given only to the one after it. Getting 502
    // shows that given ids are known before missing ones are assigned.
    EXPECT_EQ(scene.applications[0].pid, 502);
    EXPECT_EQ(scene.applications[1].pid, 501);
    // Window numbers are unique across applications: 1001 is given, so the unnumbered windows get
    // 1002 and 1003 in document order.
    EXPECT_EQ(scene.applications[0].windows[0].number, 1002);
    EXPECT_EQ(scene.applications[0].windows[1].number, 1001);
    EXPECT_EQ(scene.applications[1].windows[0].number, 1003);
}

TEST(SceneFile, TheShippedScenesLoad)
{
    // The scenes folder is found from the test data folder, two levels up.
    const auto scenes = std::filesystem::path(QUILLET_TEST_DATA_DIR).parent_path().parent_path() / "scenes";
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scenes)) {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_FALSE(load_scene_file(entry.path()).applications.empty());
        ++loaded;
    }
    // Without this count, a folder holding no scenes would pass, as the loop would check nothing.
    EXPECT_GE(loaded, 2);
}

TEST(DefaultPlatform, WithoutASceneFileTheDemoRuns)
{
    // Both variables are cleared, so settings in the shell that runs the tests cannot replace the
    // demo.
    const ScopedEnv scene(SCENE_ENV, std::nullopt);
    const ScopedEnv journal(JOURNAL_ENV, std::nullopt);
    const auto platform = make_default_platform();

    const std::vector<std::string> names = running_names(*platform);
    EXPECT_NE(std::find(names.begin(), names.end(), "企业微信"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "微信"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "凯沃"), names.end());
    // A failed listing becomes an empty one, so each bundle is reported as absent instead of an
    // empty optional being read. Installed programs are a wider set than running ones: WeChat.app
    // is here although 微信 does not run.
    const auto installed = platform->list_directory("/Applications").value_or(std::vector<std::string> {});
    for (const char* bundle : { "企业微信.app", "WeChat.app", "凯沃.app" })
        EXPECT_NE(std::find(installed.begin(), installed.end(), bundle), installed.end()) << bundle;
}

TEST(DefaultPlatform, TheSceneAndJournalComeFromTheEnvironment)
{
    const quillet::testing::TempHome home;
    const std::string journal_file = (home.root() / "journal.jsonl").string();
    const ScopedEnv scene(SCENE_ENV, fixture("platform/kaiwo_moved_messages.json").string());
    const ScopedEnv journal(JOURNAL_ENV, journal_file);
    // Made only after both guards have set their variables, since the scene and the journal are
    // taken from them.
    const auto platform = make_default_platform();

    EXPECT_EQ(running_names(*platform), std::vector<std::string> { "凯沃" });
    platform->open_url("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    // The whole file is parsed as one value, so the single call above is expected to leave a
    // single entry.
    const Json line = Json::parse(quillet::testing::slurp(journal_file));
    EXPECT_EQ(line["kind"], "open");
    EXPECT_EQ(line["link"], "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
}

TEST(DefaultPlatform, ABadSceneFileIsASceneError)
{
    const ScopedEnv scene(SCENE_ENV, fixture("platform/unknown_client.json").string());
    // The fixture's unknown client kind must surface as the scene's own error already when the
    // platform is installed.
    EXPECT_THROW(install_default_platform(), SceneError);
}

TEST(DefaultPlatform, QuilletPlatformChoosesTheDesktop)
{
    // Without an X display the native choice must say so rather than fall back to the demo.
    const ScopedEnv display("DISPLAY", std::nullopt);
    const ScopedEnv scene(SCENE_ENV, std::nullopt);
    {
        // Each choice has its own block, so its guard restores the variable before the next one is
        // set.
        const ScopedEnv choice(PLATFORM_ENV, "sim");
        EXPECT_EQ(make_default_platform()->kind(), PlatformKind::Simulated);
    }
    {
        const ScopedEnv choice(PLATFORM_ENV, std::nullopt);  // a development build shows the demo
        EXPECT_EQ(make_default_platform()->kind(), PlatformKind::Simulated);
    }
    {
        const ScopedEnv choice(PLATFORM_ENV, "native");
        try {
            make_default_platform();
            ADD_FAILURE() << "a native desktop without a display";
        } catch (const std::runtime_error& error) {
            // Only the opening of the message is compared here, and it is caught as a
            // runtime_error, the wider type.
            EXPECT_NE(std::string(error.what()).find("Quillet 目前只支持 X11 桌面会话"), std::string::npos);
        }
    }
    {
        const ScopedEnv choice(PLATFORM_ENV, "wayland");
        // An unknown name is an error of its own and does not quietly become the simulated
        // desktop.
        EXPECT_THROW(make_default_platform(), PlatformChoiceError);
    }
}

}  // namespace
}  // namespace quillet::platform
