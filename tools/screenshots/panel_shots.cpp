/*
 * Drives a real panel through its menus, dialogs and messages on a simulated desktop and saves a
 * picture of each state. take_panel_shots redirects the panel's files to a temporary folder and
 * installs the desktop, both before the PanelApp is built. take_all then goes through the states,
 * with the draft and phrase pictures last. All pictures pass through one Shots object, which
 * counts those that could not be saved. The steps share one panel and one environment, so a step
 * has to undo what it changes before the next picture.
 */
#include "panel_shots.h"

#include <cstdio>
#include <functional>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "common/paths.h"
#include "demo_library.h"
#include "draft_shots.h"
#include "panel/draft/draft_view.h"
#include "panel/guides/donation_panel.h"
#include "panel/guides/permission_guide.h"
#include "panel/guides/self_check.h"
#include "panel/look/appearance.h"
#include "panel/notices/file_chooser.h"
#include "panel/notices/file_error.h"
#include "panel/phrases/phrase_view.h"
#include "panel/settings/ai_settings.h"
#include "panel/settings/ai_settings_dialog.h"
#include "panel/settings/kb_rebuild.h"
#include "panel/shell/header_bar.h"
#include "panel/shell/menus.h"
#include "panel/shell/panel_app.h"
#include "phrase_shots.h"
#include "platform/sim/simulated_desktop.h"
#include "screen_grab.h"

namespace quillet::screenshots {

namespace {

constexpr int PAINT_MS = 300;  // long enough for a window to be mapped and painted

// Saves pictures into one folder under the names it is given. It holds the panel by reference, so
// the app must outlive it.
class Shots {
public:
    Shots(const QDir& out, panel::PanelApp& app)
        : out_(out)
        , app_(app)
    {
    }

    int failures() const { return failures_; }

    void take(const char* name)
    {
        settle(PAINT_MS);
        // The dark appearance's pictures sit beside the light ones.
        const QString suffix = panel::appearance() == panel::Appearance::dark ? QStringLiteral("-dark.png")
                                                                              : QStringLiteral(".png");
        const QString file = out_.filePath(QString::fromLatin1(name) + suffix);
        if (grab_windows(file)) {
            std::printf("screenshots: %s\n", qPrintable(file));
        } else {
            std::fprintf(stderr, "screenshots: could not save %s\n", qPrintable(file));
            // A failed save is only counted, so the remaining pictures are still taken.
            ++failures_;
        }
    }

    // Opens a modal dialog with `open`, which waits for it, and takes it once it is shown. A
    // timer rather than a loop of its own looks for it, so that it also finds a dialog that
    // opens inside whatever event loop `open` runs.
    void take_modal(const char* name, const std::function<void()>& open)
    {
        // The timer lives no longer than this call, so `open` has to keep an event loop running
        // until the dialog has closed.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this, name, &poll] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            // Stopped at the first dialog found; otherwise another one opened before `open`
            // returns would be taken under the same name.
            poll.stop();
            take(name);
            // Closing the dialog ends the wait inside `open`, which lets take_modal return.
            dialog->close();
        });
        // Started first, because `open` does not return until the dialog is gone.
        poll.start();
        open();
    }

    void close_popups() const
    {
        // A press anywhere on the panel closes a menu, as it would for the agent.
        for (panel::MenuFrame* menu : app_.window()->findChildren<panel::MenuFrame*>())
            menu->close_menu();
        // Carries out pending deleteLater calls now, rather than when control next returns to the
        // event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QDir out_;
    panel::PanelApp& app_;
    int failures_ = 0;
};

// "诊断连接…" run for real: its alert comes once the background check is done.
void take_diagnosis(Shots& shots, panel::PanelApp& app, const char* name)
{
    // run_self_check_async can return before the check is finished, so the loop keeps events
    // flowing for as long as running() holds. The alert then opens inside `open`, where the timer
    // can find it.
    shots.take_modal(name, [&] {
        app.self_check().run_self_check_async();
        while (app.self_check().running())
            settle(20);
    });
}

// The rebuild window holding a failure: the index's folder cannot be made under a file.
void take_failed_rebuild(Shots& shots, panel::PanelApp& app)
{
    QTemporaryDir scratch;
    const QDir folder(scratch.path());
    folder.mkpath(QStringLiteral("vault"));
    QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    // An optional tells an unset variable from one set to nothing, so the earlier state can be put
    // back exactly at the end.
    const std::optional<QByteArray> cache = qEnvironmentVariableIsSet("XDG_CACHE_HOME")
        ? std::optional(qgetenv("XDG_CACHE_HOME"))
        : std::nullopt;
    // Set before the rebuild starts, so that its cache path leads through a plain file.
    qputenv("XDG_CACHE_HOME", blocker.fileName().toLocal8Bit());
    panel::rebuild_with_progress(
        app.window(), app.notices(), app.settings(), folder.filePath(QStringLiteral("vault")).toStdString());
    // Looked up afresh each time, since the window may not exist yet at the first test and may be
    // gone by the last.
    const auto progress = [&] { return app.window()->findChild<QDialog*>(QStringLiteral("kb_progress")); };
    // The picture has to wait for the text that begins with ✕, because before that the window
    // would still show progress.
    settle_until([&] {
        QDialog* window = progress();
        return window
            && window->findChild<QLabel*>(QStringLiteral("kb_progress_text"))->text().startsWith(QChar(u'✕'));
    });
    shots.take("kb-rebuild-failed");
    if (QDialog* window = progress())
        window->accept();
    if (cache)
        qputenv("XDG_CACHE_HOME", *cache);
    else
        qunsetenv("XDG_CACHE_HOME");
}

void take_all(Shots& shots, panel::PanelApp& app, platform::SimulatedDesktop& desktop)
{
    panel::Notices& notices = app.notices();
    shots.take("panel");

    app.show_overflow_menu();
    shots.take("overflow-menu");
    shots.close_popups();

    // The phrase view's "⋯" where it exists, else a stand-in on the group row where it sits.
    app.switch_mode(QStringLiteral("phrases"));
    QWidget* anchor = app.phrase_view().manage_button();
    // Declared outside the branch because the menu is anchored to it after the branch ends.
    QPushButton stand_in(app.window());
    if (!anchor) {
        // The right edge falls 12 pixels short of PANEL_WIDTH, and the top is at 51 + 10 = 61.
        stand_in.setGeometry(panel::PANEL_WIDTH - 12 - 34, 51 + 10, 34, 30);
        // Placed beneath its sibling widgets, so whatever overlaps it is drawn on top.
        stand_in.lower();
        stand_in.show();
        anchor = &stand_in;
    }
    panel::phrase_manage_menu(app).show(anchor);
    shots.take("phrase-manage-menu");
    shots.close_popups();
    // Hidden once the menu is taken, as it stays a child of the window until this function returns
    // and would show in later pictures.
    stand_in.hide();
    app.switch_mode(QStringLiteral("ai"));

    app.header().client_selector()->showPopup();
    shots.take("client-selector");
    app.header().client_selector()->hidePopup();

    // What these dialogs return is ignored, since take_modal closes each one without giving an
    // answer.
    shots.take_modal("dialog-input",
        [&] { notices.ask_input(QStringLiteral("新分组"), QStringLiteral("请输入分组名称：")); });
    shots.take_modal("dialog-confirm", [&] {
        notices.ask_yesno(
            QStringLiteral("导入话术库"), QStringLiteral("将导入 2 个分组、12 条话术，合并到当前话术库。"));
    });
    shots.take_modal("dialog-confirm-destructive", [&] {
        notices.ask_yesno(QStringLiteral("确认删除分组"),
            QStringLiteral("确定删除分组「售后」及其 3 条话术吗？\n此操作不可撤销。"), true);
    });
    shots.take_modal("dialog-alert-info", [&] {
        notices.show_info(
            QStringLiteral("连接诊断结果"), QStringLiteral("全部正常：\n\n✓ 企业微信：结构正常"));
    });
    shots.take_modal(
        "dialog-alert-warning", [&] { notices.show_warning(QStringLiteral("请先选中要删除的话术")); });
    // The adjacent literals join into one long path without spaces, a hard case for laying out the
    // text.
    shots.take_modal("dialog-alert-long", [&] {
        notices.show_warning(panel::file_error_message(QStringLiteral("写入失败："),
            IoError("cannot write /home/agent/Documents/knowledge-vault/after-sales/returns/"
                    "2026-05-21-headphones-replaced-under-warranty.md: Permission denied")));
    });

    take_diagnosis(shots, app, "diagnosis-ok");
    // Withdrawn for the second diagnosis alone; left off, it would carry over into the later
    // steps.
    desktop.set_accessibility_trusted(false);
    take_diagnosis(shots, app, "diagnosis-problems");
    desktop.set_accessibility_trusted(true);

    app.header().status_dot()->click();
    shots.take("toast");
    // The undo callback does nothing, because no step here presses the button.
    notices.show_toast(QStringLiteral("已删除：您好，请问有什么可以…"), 0, QStringLiteral("撤销"), [] {});
    shots.take("toast-action");
    notices.show_toast(QStringLiteral("已合并导入 128 条话术（已跳过 4 条无效话术），"
                                      "来自 /home/agent/Documents/phrase-exports/after-sales-2026-05.json"),
        0, QStringLiteral("撤销"), [] {});
    shots.take("toast-long");
    // A blank toast takes the place of the long one and the wait lets it go, so that the long text
    // does not lie over the next pictures.
    notices.show_toast(QStringLiteral(" "), 1);
    settle(50);

    // Gives the draft view a reply to show along with the inline errors. It is emptied again once
    // both are taken.
    app.draft_view().ai_set_reply(
        QStringLiteral("您好，已为您查到订单 20240521-8836，耳机可以免费换新，我这边帮您登记一下。"));
    notices.show_inline_error(
        QStringLiteral("未找到聊天输入框，请先在企业微信中打开一个聊天"), [] {}, QStringLiteral("重试"));
    shots.take("inline-error");
    notices.show_inline_error(
        QStringLiteral("话术文件损坏，已备份为 phrases.json.corrupt.1779336300，当前使用默认话术"));
    shots.take("inline-error-long");
    notices.hide_inline_error();
    app.draft_view().ai_set_reply(QString());

    // The permission has to be off before the guide is opened, and it is granted again once the
    // guide is closed.
    desktop.set_screen_recording_granted(false);
    app.permission_guide().show_permission_guide();
    shots.take("permission-guide");
    app.permission_guide().window()->close();
    desktop.set_screen_recording_granted(true);

    app.donation().show_donation_panel();
    shots.take("donation");
    app.donation().window()->close();

    app.ai_settings().show_ai_settings();
    auto* settings = app.window()->findChild<panel::AiSettingsDialog*>();
    settings->select_mode("local");
    // Queued before the click, because click() runs the connected handler at once and the path has
    // to be waiting by then.
    panel::queue_file_choice(QStringLiteral("/Users/agent/Documents/售后知识库"));
    settings->findChild<QPushButton*>(QStringLiteral("kb_browse"))->click();
    shots.take("ai-settings");
    settings->close();
    take_failed_rebuild(shots, app);

    // Lends the two ways of taking a picture to the draft and phrase functions without showing
    // them Shots. Both lambdas refer to `shots`, so the taker must not be kept beyond this call.
    const ShotTaker taker { [&](const char* name) { shots.take(name); },
        [&](const char* name, const std::function<void()>& open) { shots.take_modal(name, open); } };
    take_draft_shots(taker, app);
    take_phrase_shots(taker, app);
}

}  // namespace

// Returns the number of pictures that could not be saved, or 1 when the demo library cannot be
// written. Zero therefore means that no save failed.
int take_panel_shots(const QDir& out)
{
    // The panel's own files go to a temporary folder, with the demo's phrase library; its
    // resources (the QR picture) stay the program's.
    QTemporaryDir home;
    if (!write_demo_library(QDir(home.path()))) {
        std::fprintf(stderr, "screenshots: could not write the demo phrase library\n");
        return 1;
    }
    // The locations must be set before the PanelApp is constructed. `home` is declared ahead of
    // `app`, so the temporary folder is removed only after the panel has been destroyed.
    paths::Locations locations = paths::current();
    locations.program_dir = home.path().toStdString();
    locations.app_support_dir = locations.program_dir;
    paths::set_current(locations);

    // Kept in a variable as well as installed, because take_all switches its permissions off and
    // on during the run.
    const auto desktop = platform::make_simulated_desktop(std::nullopt, std::nullopt);
    platform::install(desktop);
    panel::PanelApp app;
    settle(1500);  // past the start-up steps and the first status check

    Shots shots(out, app);
    take_all(shots, app, *desktop);
    return shots.failures();
}

}  // namespace quillet::screenshots
