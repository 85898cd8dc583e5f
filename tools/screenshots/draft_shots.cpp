#include "draft_shots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/clock.h"
#include "panel/draft/draft_view.h"
#include "panel/shell/panel_app.h"
#include "screen_grab.h"

namespace quillet::screenshots {

namespace {

// The stand-in's switches for the next run: each picture's answer and pace, nothing left over.
void set_tolk(const QByteArray& answer, const QByteArray& pause_ms, const QByteArray& fault = {})
{
    qputenv("TOLK_ANSWER", answer);
    qputenv("TOLK_PAUSE_MS", pause_ms);
    if (fault.isEmpty())
        qunsetenv("TOLK_FAULT");
    else
        qputenv("TOLK_FAULT", fault);
}

// Puts the stand-in first on the search path as `tolk`; false when it was not built.
bool use_standin(const QTemporaryDir& bin)
{
    const QString standin = QCoreApplication::applicationDirPath() + QStringLiteral("/tolk-standin");
    if (!QFile::exists(standin) || !QFile::link(standin, QDir(bin.path()).filePath(QStringLiteral("tolk"))))
        return false;
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    return true;
}

}  // namespace

void take_draft_shots(const ShotTaker& shots, panel::PanelApp& app)
{
    app.switch_mode(QStringLiteral("ai"));
    panel::DraftView& view = app.draft_view();
    QPlainTextEdit* box = view.draft_box();
    const auto status = [&] { return app.window()->findChild<QLabel*>(QStringLiteral("ai_status"))->text(); };
    const auto primary
        = [&] { return app.window()->findChild<QPushButton*>(QStringLiteral("primary_button"))->text(); };
    shots.take("draft-empty");

    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    if (!use_standin(bin))
        return;
    // The summary's time of the read, the same in every picture.
    clock::set_now_function([] { return QDateTime(QDate(2026, 5, 21), QTime(14, 5)); });

    // A tool that says nothing yet: the placeholder animation runs.
    set_tolk({}, "0", "hang");
    view.ai_read_and_generate();
    settle_until([&] { return primary() == QStringLiteral("取消生成"); });
    settle(600);
    shots.take("draft-generating");
    view.ai_cancel_generation();
    settle_until([&] { return status() == QStringLiteral("已取消生成"); });

    set_tolk("您好，已为您查到订单 20240521-8836：耳机在保修期内，可以免费换新。我这边先帮您登记换货，"
             "快递员会在明天上门取件，新耳机寄出后会短信通知您。",
        "250");
    view.ai_read_and_generate();
    settle_until([&] { return box->toPlainText().size() >= 24; });
    shots.take("draft-streaming");
    settle_until([&] { return primary() == QStringLiteral("发送"); });
    shots.take("draft-ready");

    // A refinement under way: the presets and "应用" are disabled until it ends.
    set_tolk("您好，耳机在保修期内，可免费换新。", "3000");
    view.ai_refine(QStringLiteral("更简短"));
    settle_until([&] { return primary() == QStringLiteral("取消生成"); });
    settle(300);
    shots.take("draft-refining");
    view.ai_cancel_generation();
    settle_until([&] { return primary() == QStringLiteral("发送"); });

    // Regenerating over the draft and failing offers the draft back.
    qputenv("TOLK_MESSAGE", "tolk: model overloaded, please retry");
    set_tolk({}, "0", "exit");
    view.ai_regenerate();
    settle_until([&] { return status() == QStringLiteral("生成失败"); });
    shots.take("draft-failed");
    view.ai_undo_draft();
    app.notices().hide_inline_error();
    app.notices().show_toast(QStringLiteral(" "), 1);  // the undo's toast would cover the form
    qunsetenv("TOLK_MESSAGE");

    QTemporaryDir vault;
    app.settings().set_kb_vault_path(vault.path().toStdString());
    set_tolk(
        R"({"title": "耳机保修换新", "scenario": "客户的耳机在保修期内出现故障，询问能否换新", "tags": ["售后", "保修", "换货"]})",
        "0");
    // The form opens once the extraction is back; take_modal finds it from inside that wait.
    shots.take_modal("kb-capture", [&] {
        view.ai_kb_capture_async();
        settle(4000);
    });
    app.settings().set_kb_vault_path("");
    qunsetenv("TOLK_ANSWER");
    qunsetenv("TOLK_PAUSE_MS");
    qputenv("PATH", path);
    clock::set_now_function({});
    view.ai_clear_reply();
}

}  // namespace quillet::screenshots
