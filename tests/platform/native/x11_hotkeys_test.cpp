// Global keys on a real desktop: with an xterm in front, keys pressed through XTest (xdotool)
// reach the grab's handler on the interface thread, whatever the lock keys; a key another
// client grabbed first is refused and stays with it.
#include <QCoreApplication>
#include <QThread>

#include "platform/native/x11/x11_hotkeys.h"
#include "platform/native/x11/x11_key_text.h"
#include "platform/native/x11/x11_workspace.h"
#include "platform/native/x11_test_desktop.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace quillet::testing {
namespace {

using platform::GlobalKeyRefusal;
using platform::RefusedGlobalKey;

class X11HotkeysTest : public X11DesktopTest {
protected:
    // An xterm in front, as the chat program would be.
    void focus_xterm()
    {
        QProcess* xterm
            = session_->start(QStringLiteral("xterm"), { QStringLiteral("-title"), QStringLiteral("chat") });
        ASSERT_NE(xterm, nullptr);
        const auto pid = xterm->processId();
        // A second reader of the fixture's connection, used only to bring the xterm forward and to
        // see that it got there.
        platform::X11Workspace workspace(*x_);
        // The new process may not have a window yet, so activation is asked for again until it
        // succeeds, for up to ten seconds.
        ASSERT_TRUE(wait_until([&] { return workspace.activate_application(pid); }, 10000));
        // Activating is a request to the window manager, so the front program is read until it is
        // the xterm; keys pressed earlier could land elsewhere.
        ASSERT_TRUE(wait_until([&] { return workspace.frontmost_application_pid() == pid; }));
    }
    static void press(const char* keys)
    {
        run_tool(QStringLiteral("xdotool"), { QStringLiteral("key"), QString::fromLatin1(keys) });
    }
    // The presses the handler saw, waiting until `count` came.
    bool wait_for(const std::vector<std::string>& seen, std::size_t count)
    {
        // Calls queued for this thread run only while its event loop turns, hence the pumping
        // wait. More than `count` presses also end it; the comparisons of the whole list catch
        // extras.
        return wait_pumping([&] { return seen.size() >= count; });
    }
};

TEST_F(X11HotkeysTest, KeysPressedOverAnotherProgramReachTheHandler)
{
    focus_xterm();
    platform::X11Hotkeys hotkeys;
    std::vector<std::string> seen;
    bool off_thread = false;
    const auto refused
        = hotkeys.grab_global_keys({ "Ctrl+Alt+1", "Ctrl+Alt+Space" }, [&](const std::string& keys) {
              // Once true it stays true, so a single call on another thread is remembered until
              // the check at the end.
              off_thread = off_thread || QThread::currentThread() != qApp->thread();
              seen.push_back(keys);
          });
    EXPECT_TRUE(refused.empty());

    press("ctrl+alt+1");
    ASSERT_TRUE(wait_for(seen, 1));
    press("ctrl+alt+space");
    ASSERT_TRUE(wait_for(seen, 2));
    // Caps Lock and Num Lock on change nothing.
    press("Caps_Lock");
    // In X11 both locks are modifiers of their own and add bits to the state of the next press,
    // which a grab for exactly Control and Alt would not match.
    press("Num_Lock");
    press("ctrl+alt+1");
    ASSERT_TRUE(wait_for(seen, 3));
    // A second press switches each lock off again, so the next chord differs from the grabbed one
    // by Shift alone.
    press("Caps_Lock");
    press("Num_Lock");
    // Another modifier is another key; the released grab hears nothing.
    press("ctrl+alt+shift+1");
    hotkeys.release_global_keys();
    press("ctrl+alt+1");
    // No call is expected, so there is no condition to wait for; the rounds let a stray one be
    // delivered before the lists are compared.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string> { "Ctrl+Alt+1", "Ctrl+Alt+Space", "Ctrl+Alt+1" }));
    EXPECT_FALSE(off_thread);
}

TEST_F(X11HotkeysTest, AKeyAnotherClientHoldsIsRefusedAndStaysItsOwn)
{
    focus_xterm();
    platform::X11Hotkeys other;
    std::vector<std::string> theirs;
    ASSERT_TRUE(
        other.grab_global_keys({ "Ctrl+Alt+2" }, [&](const std::string& keys) { theirs.push_back(keys); })
            .empty());

    platform::X11Hotkeys ours;
    std::vector<std::string> seen;
    // One request mixes a key already held, a free one and an unknown name: the refusals come back
    // in the order asked, and the free key is still grabbed.
    const auto refused = ours.grab_global_keys({ "Ctrl+Alt+2", "Ctrl+Alt+3", "Ctrl+Alt+Nokey" },
        [&](const std::string& keys) { seen.push_back(keys); });
    EXPECT_EQ(refused,
        (std::vector<RefusedGlobalKey> {
            { "Ctrl+Alt+2", GlobalKeyRefusal::Taken }, { "Ctrl+Alt+Nokey", GlobalKeyRefusal::Unknown } }));
    press("ctrl+alt+2");
    press("ctrl+alt+3");
    // Both handlers are waited for before either list is compared, so that a press delivered to
    // the wrong side shows up as a wrong entry.
    ASSERT_TRUE(wait_for(seen, 1));
    ASSERT_TRUE(wait_for(theirs, 1));
    EXPECT_EQ(seen, std::vector<std::string> { "Ctrl+Alt+3" });
    EXPECT_EQ(theirs, std::vector<std::string> { "Ctrl+Alt+2" });
}

TEST(X11KeyTextTest, SettingsTextsBecomeKeySymbolsAndModifiers)
{
    using platform::X11KeyChord;
    // Modifiers are joined as X state bits: Control is 4 and Alt, as Mod1, is 8, so Ctrl+Alt gives
    // 12. A letter keeps its lower-case symbol even with Shift. An unknown name, two chords in one
    // text and an empty text give no chord.
    const struct {
        const char* text;
        std::optional<X11KeyChord> chord;
    } cases[] = {
        { "Ctrl+Alt+1", X11KeyChord { XK_1, ControlMask | Mod1Mask } },
        { "Ctrl+Alt+Space", X11KeyChord { XK_space, ControlMask | Mod1Mask } },
        { "Meta+Shift+P", X11KeyChord { XK_p, Mod4Mask | ShiftMask } },
        { "Ctrl+F12", X11KeyChord { XK_F12, ControlMask } },
        { "Alt+PgDown", X11KeyChord { XK_Page_Down, Mod1Mask } },
        { "Ctrl+Alt+Nokey", std::nullopt },
        { "Ctrl+A, Ctrl+B", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::parse_key_text(c.text), c.chord);
    }
}

}  // namespace
}  // namespace quillet::testing
