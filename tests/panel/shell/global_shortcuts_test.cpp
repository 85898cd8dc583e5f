// The global shortcuts on the simulated desktop: the keys the settings name are grabbed, a press
// while the chat program is in front sends the numbered phrase into its chat, and a key another
// program holds is named in a notice instead of taken.
#include "panel/shell/desktop/global_shortcuts.h"

#include <QLabel>
#include <QTest>

#include "panel/phrases/phrase_view.h"
#include "panel/picker/target_focus.h"
#include "panel/shell/send_pipeline.h"
#include "panel/shell/status/client_status.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

using platform::SceneBuilder;

// An upper limit in milliseconds; qWaitFor returns as soon as its condition holds.
constexpr int WAIT_MS = 10000;

class GlobalShortcutsTest : public quillet::testing::PanelAppFixture {
protected:
    // The order matters: the phrases, the simulated desktop and the keys held by others must be in
    // place before PanelApp is built, because the first grab is part of its start. The library
    // holds three phrases, so send keys 4 to 9 have nothing to send.
    void start_holding(const std::vector<std::string>& held, SceneBuilder scene = wechat_work_scene())
    {
        home.write("phrases.json", R"({"常用": ["第一条", "第二条", "第三条"]})");
        desktop = scene.virtual_time().install();
        for (const std::string& keys : held)
            desktop->hold_global_key(keys);
        app = std::make_unique<PanelApp>();
        settle_status();
    }
    // Reads the texts that reached the chat from the desktop's journal, in the order of delivery.
    std::vector<std::string> delivered() const
    {
        std::vector<std::string> texts;
        for (const platform::JournalEntry& entry : desktop->journal())
            if (entry.kind == "deliver")
                texts.push_back(entry.detail.value("text", std::string()));
        return texts;
    }
    // Later entries overwrite earlier ones, so the latest grab remains. Without any grab the
    // result is a null Json.
    Json last_grab() const
    {
        Json grab;
        for (const platform::JournalEntry& entry : desktop->journal())
            if (entry.kind == "grab_global_keys")
                grab = entry.detail;
        return grab;
    }
    // The toast may be a label itself or a widget that contains one. With no toast showing the
    // text is empty, so a comparison fails rather than reading through a null pointer.
    QString toast_text() const
    {
        QWidget* toast = app->notices().current_toast();
        auto* label = qobject_cast<QLabel*>(toast);
        if (label == nullptr && toast != nullptr)
            label = toast->findChild<QLabel*>();
        return label ? label->text().trimmed() : QString();
    }
};

TEST_F(GlobalShortcutsTest, ASendKeyPressedInTheChatProgramSendsThatPhrase)
{
    start_holding({});
    const Json keys = last_grab()["keys"];
    for (const char* wanted : { "Ctrl+Alt+1", "Ctrl+Alt+9", "Ctrl+Alt+Space" }) {
        SCOPED_TRACE(wanted);
        EXPECT_NE(std::find(keys.begin(), keys.end(), wanted), keys.end());
    }
    // Ctrl+Alt+1 to Ctrl+Alt+9 make nine, and the picker's Ctrl+Alt+Space is the tenth.
    EXPECT_EQ(keys.size(), 10U);

    EXPECT_TRUE(desktop->press_global_key("Ctrl+Alt+2"));
    // The press starts the send at once, but the delivery takes further turns of the event loop,
    // so the journal is read only after sending() has gone back to false.
    EXPECT_TRUE(app->send_pipeline().sending());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->send_pipeline().sending(); }, WAIT_MS));
    EXPECT_EQ(delivered(), std::vector<std::string> { "第二条" });
    // A number past the list sends nothing; an ungrabbed key reaches nobody.
    EXPECT_TRUE(desktop->press_global_key("Ctrl+Alt+7"));
    EXPECT_FALSE(app->send_pipeline().sending());
    EXPECT_FALSE(desktop->press_global_key("Ctrl+Alt+0"));
}

// A refused key must not cost the others theirs: with 3 and Space taken, 4 is still bound. All
// refused keys share one toast, in the order of the grab's refused list.
TEST_F(GlobalShortcutsTest, AKeyAnotherProgramHoldsIsNamedAndLeftToIt)
{
    start_holding({ "Ctrl+Alt+3", "Ctrl+Alt+Space" });
    EXPECT_EQ(last_grab()["refused"], Json::array({ "Ctrl+Alt+3", "Ctrl+Alt+Space" }));
    EXPECT_EQ(toast_text(), QStringLiteral("全局快捷键 Ctrl+Alt+3、Ctrl+Alt+Space 已被其他程序占用，未启用"));
    EXPECT_FALSE(app->global_shortcuts().bound().contains("Ctrl+Alt+3"));
    EXPECT_TRUE(app->global_shortcuts().bound().contains("Ctrl+Alt+4"));
}

TEST_F(GlobalShortcutsTest, TheSettingsNameTheKeys)
{
    // Keys are compared in their normal spelling, so "meta+shift" in the settings is found as
    // Meta+Shift+1. Four parts with two plain keys, as in Ctrl+Alt+Space+X, make no valid
    // shortcut, and the toast repeats the text as it was written.
    const struct {
        const char* name;
        Json settings;
        std::vector<std::string> some;
        std::size_t count;
        QString toast;
    } cases[] = {
        { "defaults", Json::object(), { "Ctrl+Alt+5", "Ctrl+Alt+Space" }, 10, {} },
        { "own spelling", { { SEND_MODIFIERS_KEY, "meta+shift" }, { PICKER_KEY_KEY, "ctrl+alt+p" } },
            { "Meta+Shift+1", "Ctrl+Alt+P" }, 10, {} },
        { "both off", { { SEND_MODIFIERS_KEY, "" }, { PICKER_KEY_KEY, "" } }, {}, 0, {} },
        { "no key", { { SEND_MODIFIERS_KEY, "" }, { PICKER_KEY_KEY, "Ctrl+Alt+Space+X" } }, {}, 0,
            QStringLiteral("无法识别的全局快捷键：Ctrl+Alt+Space+X") },
    };
    start_holding({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each bind replaces the one before. All cases run on the same panel, so keys left over
        // from an earlier case would show in the counts.
        app->global_shortcuts().bind(c.settings);
        const auto& bound = app->global_shortcuts().bound();
        EXPECT_EQ(bound.size(), c.count);
        for (const std::string& keys : c.some)
            EXPECT_TRUE(bound.contains(keys)) << keys;
        // Even a bind without keys must reach the desktop as a grab with an empty list; otherwise
        // the journal's last grab would still be the ten keys of the case before.
        EXPECT_EQ(last_grab()["keys"].size(), c.count);
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toast_text(), c.toast);
        }
    }
}

TEST_F(GlobalShortcutsTest, TheTargetIsInFrontOnlyWhileItsProgramHasTheFocus)
{
    SceneBuilder scene = wechat_work_scene();
    // A second program with its own process id, so that something other than the chat program can
    // be in front.
    scene.app("Firefox", "org.mozilla.firefox", 4201).window(5201, "Firefox", { 0, 0, 400, 300 });
    start_holding({}, scene);
    const auto target = app->status().current_client();
    ASSERT_TRUE(target);
    ASSERT_TRUE(desktop->activate_application(4101));
    EXPECT_TRUE(target_in_front(target));
    ASSERT_TRUE(desktop->activate_application(4201));
    EXPECT_FALSE(target_in_front(target));
    // Without a target nothing can be in front, whatever program has the focus.
    EXPECT_FALSE(target_in_front(std::nullopt));
    // Firefox is in front at this point, so the call has to change the front program; 4101 is the
    // chat program's process id.
    EXPECT_TRUE(give_focus_to_target(target));
    EXPECT_EQ(desktop->frontmost_pid(), 4101);
}

}  // namespace
}  // namespace quillet::panel
