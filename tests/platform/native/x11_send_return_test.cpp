// Return sent to a named process lands only in that process's active window.
#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_input.h"
#include "platform/native/x11/x11_workspace.h"
#include "platform/native/x11_test_desktop.h"

namespace quillet::testing {
namespace {

class X11SendReturnTest : public X11DesktopTest {
protected:
    void SetUp() override
    {
        X11DesktopTest::SetUp();
        if (x_)
            input_ = std::make_unique<platform::X11Input>(*x_);
    }

    void activate(const ProbeWindow& window)
    {
        ASSERT_TRUE(platform::X11Workspace(*x_).activate_application(window.pid));
        ASSERT_TRUE(wait_until([&] { return platform::active_window(*x_) == window.number; }));
    }

    // A plain key typed after Return: once it shows, a Return sent before it has arrived too, as
    // the server delivers one client's events in order.
    std::string log_after_marker(const ProbeWindow& active)
    {
        input_->post_key_event(platform::Key::A, true, {});
        input_->post_key_event(platform::Key::A, false, {});
        wait_until([&] { return log_of(active).ends_with("a"); });
        return log_of(active);
    }

    std::unique_ptr<platform::X11Input> input_;
};

// Names are taken as they are, quotes and backslashes included; one longer than the kernel's 15
// bytes is known by its executable's file name.
TEST_F(X11SendReturnTest, ReturnReachesTheNamedProcessWhenItsWindowIsActive)
{
    const std::string names[] = { "x11_probe", R"(say "hi" \ now)", "a_probe_with_a_long_name" };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ProbeWindow probe = open_window("target " + name, "#2060c0", name);
        activate(probe);
        EXPECT_TRUE(input_->send_return(name));
        EXPECT_EQ(log_after_marker(probe), "\na");
    }
}

TEST_F(X11SendReturnTest, NothingIsSentWhenTheActiveWindowBelongsToAnotherProcess)
{
    const ProbeWindow probe = open_window("target");
    const ProbeWindow other = open_window("other", "#808080", "x11_other");
    activate(other);
    EXPECT_FALSE(input_->send_return("x11_probe"));
    EXPECT_EQ(log_after_marker(other), "a");
    EXPECT_EQ(log_of(probe), "");
}

TEST_F(X11SendReturnTest, NamesThatAreNotTheActiveProcessesSendNothing)
{
    const ProbeWindow probe = open_window("target");
    activate(probe);
    for (const std::string name : { "x11_prob", "x11_probe ", "", "X11_PROBE" })
        EXPECT_FALSE(input_->send_return(name)) << '"' << name << '"';
    EXPECT_EQ(log_after_marker(probe), "a");
}

}  // namespace
}  // namespace quillet::testing
