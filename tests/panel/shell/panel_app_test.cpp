/*
 * Runs the complete panel on a simulated desktop and checks its place beside the chat window, its
 * two views, its delayed start-up steps and what it stores in the configuration. Files, stored
 * settings and environment switches are prepared before start(), because start-up reads them. Some
 * steps run later on timers, so the tests wait for them through ran_startup_steps(). Where a test
 * starts the panel twice, the first is destroyed beforehand, and the second knows only what is on
 * disk.
 */
#include "panel/shell/panel_app.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/config.h"
#include "common/paths.h"
#include "common/text.h"
#include "panel/draft/draft_view.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/header_bar.h"
#include "panel/shell/status/client_status.h"
#include "panel/support/panel_app_fixture.h"
#include "panel/window/window_follow.h"

namespace quillet::panel {
namespace {

using platform::SceneBuilder;
using quillet::testing::PanelAppFixture;
using quillet::testing::slurp;

QStringList steps(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

class PanelAppTest : public PanelAppFixture {
protected:
    // Runs after a failed test as well, so the switch set by one test cannot reach the next.
    // Unsetting a variable that was never set does no harm.
    void TearDown() override
    {
        qunsetenv(DRAG_FOLLOW_ENV);
        PanelAppFixture::TearDown();
    }

    QString draft() const { return app->draft_view().draft_box()->toPlainText(); }

    // Read anew from disk at each call, so it shows what was written and not what the panel holds
    // in memory.
    Json stored_config() const { return config::load_config(); }

    // Waits for at least this many steps. Callers then compare the whole list, which also catches
    // a step too many or out of order.
    void wait_for_steps(qsizetype count) const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->ran_startup_steps().size() >= count; }));
    }

    // The window is made active before the key is sent, as window shortcuts need an active window.
    // Ctrl is held unless the caller says otherwise.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) const
    {
        app->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
        QTest::keyClick(app->window(), key, modifiers);
    }
};

TEST_F(PanelAppTest, StartsFlushAgainstTheTargetsRightEdgeAndAsTallAsIt)
{
    start(wechat_work_scene({ 100, 50, 800, 700 }));

    // The target's left edge at 100 plus its width of 800 gives 900; the top at 50 and the height
    // of 700 are taken over as they are.
    EXPECT_EQ(app->window()->pos(), QPoint(900, 50));
    EXPECT_EQ(app->window()->size(), QSize(420, 700));
    EXPECT_TRUE(app->window()->isVisible());
    EXPECT_EQ(app->window()->windowTitle(), QStringLiteral("Quillet"));
    EXPECT_TRUE(app->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Equal limits fix the width at 420, while the height stays free to follow the target.
    EXPECT_EQ(app->window()->minimumWidth(), 420);
    EXPECT_EQ(app->window()->maximumWidth(), 420);
}

TEST_F(PanelAppTest, StaysWithinTheScreenWhenTheTargetIsTallerThanIt)
{
    // On a screen 900 high, a height of 1075 is cut to 900. A target from 500 to 1200 keeps its
    // 700, so the panel moves up to 900 - 700 = 200. A top of -40 becomes 0 and the height remains
    // 600. Sideways nothing is limited, as 900 + 420 = 1320 is within 1440.
    const struct {
        const char* name;
        platform::RectF target;
        QPoint pos;
        QSize size;
    } cases[] = {
        { "taller than the screen", { 100, 0, 800, 1075 }, { 900, 0 }, { 420, 900 } },
        { "reaching below it", { 100, 500, 800, 700 }, { 900, 200 }, { 420, 700 } },
        { "above its top", { 100, -40, 800, 600 }, { 900, 0 }, { 420, 600 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(wechat_work_scene(c.target).screen(1440, 900));
        EXPECT_EQ(app->window()->pos(), c.pos);
        EXPECT_EQ(app->window()->size(), c.size);
        // Ends this panel before the next case installs its own scene.
        app.reset();
    }
}

TEST_F(PanelAppTest, StartsAt420By600WithoutATargetWindow)
{
    start(SceneBuilder());

    EXPECT_EQ(app->window()->size(), QSize(420, 600));
    EXPECT_FALSE(app->status().current_window_bounds());
}

TEST_F(PanelAppTest, StartsWithTheFirstGroupOrNoneForAnEmptyLibrary)
{
    // The order in the file counts: sorted by code point 售前 would come before 售后, yet the first
    // group written is the one chosen.
    home.write("phrases.json", R"({"售后": ["您好"], "售前": []})");
    start(wechat_work_scene());
    EXPECT_EQ(app->phrase_library().current_group(), "售后");
    app.reset();

    // An empty but valid library is respected: no default phrases take its place.
    home.write("phrases.json", "{}");
    start(wechat_work_scene());
    EXPECT_EQ(app->phrase_library().current_group(), "");
    EXPECT_TRUE(app->phrase_library().phrases().empty());
}

TEST_F(PanelAppTest, ShowsTheDraftViewFirstAndTheToggleSwitchesViews)
{
    start(wechat_work_scene());
    // The button names the view it leads to, not the one on show: 话术 in the draft view, 草稿台 in the
    // phrase view.
    auto* toggle = app->header().view_btn();

    EXPECT_EQ(app->mode(), QStringLiteral("ai"));
    EXPECT_TRUE(app->draft_view().isVisible());
    EXPECT_FALSE(app->phrase_view().isVisible());
    EXPECT_EQ(toggle->text(), QStringLiteral("话术"));

    app->draft_view().ai_set_reply(QStringLiteral("草稿保留"));
    toggle->click();
    EXPECT_EQ(app->mode(), QStringLiteral("phrases"));
    EXPECT_TRUE(app->phrase_view().isVisible());
    EXPECT_FALSE(app->draft_view().isVisible());
    EXPECT_EQ(toggle->text(), QStringLiteral("草稿台"));

    toggle->click();
    EXPECT_EQ(app->mode(), QStringLiteral("ai"));
    EXPECT_EQ(draft(), QStringLiteral("草稿保留"));  // a view taken out keeps its contents

    // The draft view is on show before this call, so the check proves that an unknown mode name
    // leads to the phrase view.
    app->switch_mode(QStringLiteral("anything else"));
    EXPECT_TRUE(app->phrase_view().isVisible());
}

TEST_F(PanelAppTest, KeepsTheTargetsHeightWhateverTheViewsShow)
{
    // A chat window lower than the draft view needs once it shows what was read.
    start(wechat_work_scene({ 100, 50, 800, 400 }));
    ASSERT_EQ(app->window()->pos(), QPoint(900, 50));
    ASSERT_EQ(app->window()->size(), QSize(420, 400));

    // The agent opens what was read, then turns to the phrases and back.
    QTest::mouseClick(qobject_cast<QPushButton*>(visible(QStringLiteral("context_summary"))), Qt::LeftButton);
    // Makes sure the text really is open; closed, the draft view might fit into 400 and the test
    // would prove nothing.
    ASSERT_NE(visible(QStringLiteral("context_box")), nullptr);
    // Three clicks show the phrases, the draft view and the phrases again, so the size is checked
    // after entering and after leaving the taller view.
    for (int i = 0; i < 3; ++i) {
        app->header().view_btn()->click();
        // Layout requests are posted events. They are delivered before the comparison so that a
        // view pushing the window taller has had its chance.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        SCOPED_TRACE(app->mode().toStdString());
        EXPECT_EQ(app->window()->pos(), QPoint(900, 50));
        EXPECT_EQ(app->window()->size(), QSize(420, 400));
    }
}

TEST_F(PanelAppTest, DelayedStartUpStepsRunInTheirOrder)
{
    // The switch, the damaged library and the stored draft each call for one optional step:
    // drag_follow, damaged_notice and draft_restore. Together with snap_poll and self_check that
    // makes five.
    qputenv(DRAG_FOLLOW_ENV, "1");
    home.write("phrases.json", "{ damaged");
    config::save_config(Json { { "draft_text", "上次的草稿" } });
    start(wechat_work_scene());
    // start() itself runs none of the steps; they come once the event loop turns.
    EXPECT_TRUE(app->ran_startup_steps().isEmpty());

    wait_for_steps(5);
    EXPECT_EQ(app->ran_startup_steps(),
        steps({ "snap_poll", "draft_restore", "drag_follow", "damaged_notice", "self_check" }));
    EXPECT_EQ(draft(), QStringLiteral("上次的草稿"));
    auto* notice = qobject_cast<QLabel*>(visible(QStringLiteral("inline_error_message")));
    ASSERT_NE(notice, nullptr);
    // The backup's name is taken from the marker because its ending is not known beforehand; only
    // the beginning is fixed.
    const QString backup = QString::fromStdString(phrases::damaged_file_marker().filename().string());
    EXPECT_TRUE(backup.startsWith(QStringLiteral("phrases.json.corrupt.")));
    EXPECT_EQ(notice->text(), QStringLiteral("✕ 话术文件损坏，已备份为 %1，当前使用默认话术").arg(backup));
}

TEST_F(PanelAppTest, ADamagedConfigurationIsSetAsideWithANotice)
{
    // The doubled comma makes the whole file invalid JSON, although both settings can still be
    // read by eye.
    const std::string typo = R"({"kb_vault_path": "/home/a/vault",, "kb_mode": "local"})";
    home.write("config.json", typo);
    start(wechat_work_scene());

    wait_for_steps(3);
    EXPECT_EQ(app->ran_startup_steps(), steps({ "snap_poll", "config_notice", "self_check" }));
    std::filesystem::path backup;
    // Searches by the beginning of the name, as the ending is not known to the test.
    for (const auto& entry : std::filesystem::directory_iterator(paths::config_file().parent_path()))
        if (entry.path().filename().string().starts_with("config.json.corrupt."))
            backup = entry.path();
    ASSERT_FALSE(backup.empty());
    // The backup must hold the damaged text unchanged, so that the agent can still recover the
    // settings by hand.
    EXPECT_EQ(slurp(backup), typo);
    auto* notice = qobject_cast<QLabel*>(visible(QStringLiteral("inline_error_message")));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(),
        QStringLiteral("✕ 配置文件损坏，已备份为 %1，当前使用默认设置")
            .arg(QString::fromStdString(backup.filename().string())));
}

TEST_F(PanelAppTest, OptionalStartUpStepsAreLeftOutWhenNotCalledFor)
{
    config::save_config(Json { { "draft_text", "" } });
    start(wechat_work_scene());

    // Waiting for two steps alone would not show that a third never comes, hence the further wait
    // before the list is compared.
    wait_for_steps(2);
    QTest::qWait(50);  // past the last step's time: nothing else was scheduled
    EXPECT_EQ(app->ran_startup_steps(), steps({ "snap_poll", "self_check" }));
    EXPECT_EQ(draft(), QString());
    EXPECT_EQ(visible(QStringLiteral("inline_error_bar")), nullptr);
}

TEST_F(PanelAppTest, ClosingStoresTheTrimmedDraftAndTheNextStartPutsItBack)
{
    start(wechat_work_scene());
    // The text begins with an ideographic space, U+3000, so trimming has to cover more than ASCII
    // blanks. The comma inside stays.
    app->draft_view().ai_set_reply(QStringLiteral("\u3000 请稍等，我帮您查一下 \n"));

    // A timer of zero fires only once run() has its event loop going, so the close happens inside
    // the run and ends it with 0.
    QTimer::singleShot(0, app.get(), [this] { app->window()->close(); });
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(stored_config()["draft_text"], "请稍等，我帮您查一下");
    app.reset();

    start(wechat_work_scene());
    // The draft comes back in a delayed step, so it is waited for rather than read straight after
    // the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return draft() == QStringLiteral("请稍等，我帮您查一下"); }));
}

TEST_F(PanelAppTest, TheDraftIsOnDiskWhileTheAgentTypesWithoutAnyClose)
{
    start(wechat_work_scene());
    QPlainTextEdit* box = app->draft_view().draft_box();
    // The second piece is added behind the first, so the file must then hold the whole text,
    // 您好，请稍等，我查一下, without the leading blank and the line break.
    for (const QString& typed : { QStringLiteral(" 您好，请稍等"), QStringLiteral("，我查一下\n") }) {
        box->insertPlainText(typed);  // as an input method commits it
        const std::string expected = text::trim(box->toPlainText().toStdString());
        SCOPED_TRACE(expected);
        // The write may follow the typing with a delay, so the file is read again until it agrees
        // or the wait runs out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return stored_config()["draft_text"] == expected; }));
    }
    // Clearing the box has to be stored too, or the next start would bring back a draft the agent
    // had deleted.
    box->clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored_config()["draft_text"] == ""; }));
}

TEST_F(PanelAppTest, CtrlQEndsAtOnceWithoutStoringTheDraft)
{
    start(wechat_work_scene());
    app->draft_view().ai_set_reply(QStringLiteral("不保存"));

    QTimer::singleShot(0, app.get(), [this] { press(Qt::Key_Q); });
    EXPECT_EQ(app->run(), 0);
    // A missing key reads as null, so this shows that no draft was ever written, not that an empty
    // one was.
    EXPECT_TRUE(stored_config()["draft_text"].is_null());
    // The window is still on show: the run ended without closing it, and closing is what stores
    // the draft in the test above.
    EXPECT_TRUE(app->window()->isVisible());
}

TEST_F(PanelAppTest, CtrlWHidesTheWindowAndAHandOverShowsItAgain)
{
    start(wechat_work_scene());

    // The window is only hidden and the panel lives on, so show_window() can bring the same window
    // back.
    press(Qt::Key_W);
    EXPECT_FALSE(app->window()->isVisible());

    app->show_window();
    EXPECT_TRUE(app->window()->isVisible());
}

TEST_F(PanelAppTest, TogglingDensityTwiceReturnsAndStoresEachChange)
{
    start(wechat_work_scene());
    EXPECT_EQ(app->settings().density(), QStringLiteral("comfortable"));

    app->toggle_density();
    EXPECT_EQ(app->settings().density(), QStringLiteral("compact"));
    EXPECT_EQ(stored_config()["density"], "compact");
    // The change must reach the density in use, the file and the settings held in memory; all
    // three are checked so that none falls behind.
    EXPECT_EQ(app->settings().values()["density"], "compact");

    app->toggle_density();
    EXPECT_EQ(app->settings().density(), QStringLiteral("comfortable"));
    EXPECT_EQ(stored_config()["density"], "comfortable");
}

// A value that is neither density is treated like compact: the toggle leads to comfortable, so one
// press is enough to return to a known state.
TEST_F(PanelAppTest, AnUnknownStoredDensityTogglesToComfortable)
{
    config::save_config(Json { { "density", "roomy" } });
    start(wechat_work_scene());

    app->toggle_density();
    EXPECT_EQ(app->settings().density(), QStringLiteral("comfortable"));
}

TEST_F(PanelAppTest, AFailedDensityWriteKeepsTheNewDensityForThisRun)
{
    start(wechat_work_scene());
    // A folder where config.json belongs: the write fails.
    std::filesystem::create_directories(paths::config_file());

    // The folder is made only after the start, so the configuration was read normally and just
    // this write fails. The density in use must change all the same.
    app->toggle_density();
    EXPECT_EQ(app->settings().density(), QStringLiteral("compact"));
}

}  // namespace
}  // namespace quillet::panel
