// The System Events Return script: which scripts are understood, and that Return lands only in
// the named process's active window.
#include "platform/native/x11/return_script.h"
#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_input.h"
#include "platform/native/x11/x11_system_programs.h"
#include "platform/native/x11/x11_workspace.h"
#include "platform/native/x11_test_desktop.h"

namespace quillet::testing {
namespace {

// The pure test feeds script texts to return_script_target and compares the process name it reads,
// or its refusal. The fixture tests run scripts through X11SystemPrograms against live probe
// windows. Since a key that was not sent leaves no trace, they type a marker key afterwards and
// look at what the log holds before it.
constexpr int KEY_Z = 6;

// The name goes between the quotes unchanged, so callers write it already escaped as AppleScript
// would have it: say \"hi\" stands for a process called say "hi".
std::string script_for(const std::string& quoted_name, const std::string& key_line = "key code 36")
{
    return "tell application \"System Events\"\n    tell process \"" + quoted_name + "\"\n        " + key_line
        + "\n    end tell\nend tell";
}

TEST(ReturnScriptTarget, ReadsTheProcessNameOfReturnScriptsOnly)
{
    const struct {
        std::string script;
        std::optional<std::string> target;
    } cases[] = {
        { script_for("企业微信"), "企业微信" },
        { script_for(R"(say \"hi\")"), R"(say "hi")" },
        { script_for(R"(back\\slash)"), R"(back\slash)" },
        { script_for("x11_probe") + "\n", "x11_probe" },
        { script_for("x11_probe", "key code 9"), std::nullopt },
        { script_for("x11_probe", "keystroke \"v\" using command down"), std::nullopt },
        { script_for(R"(open\)"), std::nullopt },
        { script_for(R"(a\nb)"), std::nullopt },
        { script_for(R"(a" & "b)"), std::nullopt },
        { script_for(""), std::nullopt },
        { "tell application \"Finder\"\n    tell process \"x11_probe\"\n        key code 36\n    end "
          "tell\nend tell",
            std::nullopt },
        { script_for("x11_probe") + "\ndo shell script \"true\"", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(platform::return_script_target(c.script), c.target);
    }
}

class X11ReturnScriptTest : public X11DesktopTest {
protected:
    void SetUp() override
    {
        X11DesktopTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one still runs on,
        // with no connection to build from.
        if (x_) {
            input_ = std::make_unique<platform::X11Input>(*x_);
            programs_ = std::make_unique<platform::X11SystemPrograms>(*x_, *input_);
        }
    }

    void activate(const ProbeWindow& window)
    {
        ASSERT_TRUE(platform::X11Workspace(*x_).activate_application(window.pid));
        ASSERT_TRUE(wait_until([&] { return platform::active_window(*x_) == window.number; }));
    }

    // A plain key typed after the script: once it shows, any key the script sent has arrived too,
    // as the server delivers one client's events in order.
    std::string log_after_marker(const ProbeWindow& active)
    {
        input_->post_key_event(KEY_Z, true, 0);
        input_->post_key_event(KEY_Z, false, 0);
        // The result is not checked here: after a timeout the log is returned as it stands, and
        // the caller's comparison shows what was missing.
        wait_until([&] { return log_of(active).ends_with("z"); });
        return log_of(active);
    }

    std::unique_ptr<platform::X11Input> input_;
    std::unique_ptr<platform::X11SystemPrograms> programs_;
};

TEST_F(X11ReturnScriptTest, ReturnReachesTheNamedProcessWhenItsWindowIsActive)
{
    const ProbeWindow probe = open_window("target");
    activate(probe);
    programs_->run_osascript(script_for("x11_probe"));
    // Return on the empty line edit enters an empty line, which the log keeps as a bare newline
    // before the marker.
    EXPECT_EQ(log_after_marker(probe), "\nz");
}

TEST_F(X11ReturnScriptTest, NothingIsSentWhenAnotherProcessIsActive)
{
    const ProbeWindow probe = open_window("target");
    // Both windows run the same program, so the copy under another file name is what gives this
    // process a name the script does not match.
    const ProbeWindow other = open_window("other", "#808080", "x11_other");
    activate(other);
    programs_->run_osascript(script_for("x11_probe"));
    EXPECT_EQ(log_after_marker(other), "z");
    EXPECT_EQ(log_of(probe), "");
}

TEST_F(X11ReturnScriptTest, ScriptsThatAreNotTheReturnScriptSendNothing)
{
    const ProbeWindow probe = open_window("target");
    activate(probe);
    // The third script is well formed but names only a prefix of the process name, so it checks
    // that names are compared whole.
    const std::string scripts[] = {
        script_for("x11_probe", "key code 9"),
        script_for("x11_probe", "keystroke return"),
        script_for("x11_prob"),
        "display dialog \"x11_probe\"",
    };
    for (const std::string& script : scripts)
        programs_->run_osascript(script);
    // One marker serves all four scripts, as a Return from any of them would show up as a newline
    // before the z.
    EXPECT_EQ(log_after_marker(probe), "z");
}

}  // namespace
}  // namespace quillet::testing
