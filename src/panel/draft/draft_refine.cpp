// The draft view's refinement, undo, copy, clear and phrase insertion.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "common/text.h"
#include "panel/draft/ai_workers.h"
#include "panel/draft/draft_view.h"
#include "panel/draft/loading_animation.h"
#include "panel/draft/refine_toolbar.h"
#include "panel/look/key_names.h"
#include "panel/notices/notices.h"
#include "panel/shell/settings.h"
#include "phrases/phrase_text.h"
#include "platform/platform.h"

namespace quillet::panel {

// The field keeps its text until ai_refine_done clears it, so after a failure or a cancel the same
// request can be sent again.
void DraftView::ai_refine_custom()
{
    const QString instruction = QString::fromStdString(text::trim(toolbar_->custom_text().toStdString()));
    if (instruction.isEmpty()) {
        ai_set_status(QStringLiteral("请先输入自定义修改要求"));
        return;
    }
    ai_refine(instruction);
}

void DraftView::ai_refine(const QString& instruction)
{
    if (ai_generating_)
        return;
    const QString draft = ai_get_reply();
    if (draft.isEmpty()) {
        ai_set_status(QStringLiteral("没有可改写的草稿，请先生成或输入回复"));
        return;
    }
    notices_.hide_inline_error();
    ai_generating_ = true;
    ai_cancel_ = std::make_shared<runner::CancelToken>();
    sync_primary_action();
    ai_set_refine_enabled(false);
    ai_set_status(QStringLiteral("正在改写：") + instruction);
    anim_->start(LoadingAnimation::Mode::border);
    refine_async(this, ai_messages_, draft, instruction, settings_.reply_config(), ai_cancel_,
        { [this, draft](const QString& text) { ai_refine_done(text, draft); },
            [this, draft] { ai_refine_cancelled(draft); },
            [this](const QString& message) { ai_refine_failed(message); } });
}

void DraftView::ai_refine_done(const QString& text, const QString& draft)
{
    end_generating();
    push_draft_history(draft);
    ai_set_reply(text);
    on_draft_modified();
    ai_set_status(
        QStringLiteral("已改写，可继续微调或发送（%1 撤销）").arg(command_key_text(QStringLiteral("Z"))));
    toolbar_->clear_custom_text();
}

void DraftView::ai_refine_cancelled(const QString& draft)
{
    end_generating();
    // Puts back the trimmed text the refinement started from; ai_refine turns empty drafts away
    // before it starts.
    if (!draft.isEmpty()) {
        ai_set_reply(draft);
        on_draft_modified();
    }
    ai_set_status(QStringLiteral("改写已取消"));
}

void DraftView::ai_refine_failed(const QString& message)
{
    end_generating();
    ai_set_status(QStringLiteral("改写失败"));
    notices_.show_inline_error(message);
}

void DraftView::ai_undo_draft()
{
    const std::optional<QString> previous = draft_history_.undo();
    if (!previous)
        return;
    ai_set_reply(*previous);
    on_draft_modified();
    notices_.show_toast(QStringLiteral("已恢复上一版"));
    if (draft_history_.empty())
        toolbar_->set_undo_visible(false);
}

void DraftView::ai_copy_reply()
{
    const QString reply = ai_get_reply();
    if (reply.isEmpty()) {
        notices_.show_toast(QStringLiteral("暂无可复制的回复"));
        return;
    }
    platform::Platform& desktop = platform::current();
    desktop.pasteboard_clear();
    desktop.pasteboard_set_string(reply.toStdString(), platform::PASTEBOARD_TYPE_STRING);
    notices_.show_toast(QStringLiteral("已复制到剪贴板"));
}

void DraftView::ai_clear_reply()
{
    ai_set_reply(QString());
    on_draft_modified();
    clear_draft_history();
    clear_source();
    ai_set_status(QStringLiteral("草稿已清空"));
}

void DraftView::insert_phrase_to_draft(const Json& phrase)
{
    const QString text = QString::fromStdString(phrases::phrase_full_text(phrase));
    show_view_();
    if (text.isEmpty()) {
        ai_set_status(QStringLiteral("该话术无可插入的文本内容"));
        return;
    }
    draft_box_->setReadOnly(false);
    if (draft_has_text()) {
        QTextCursor cursor(draft_box_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n") + text);
    } else {
        ai_set_reply(text);
    }
    draft_box_->verticalScrollBar()->setValue(draft_box_->verticalScrollBar()->maximum());
    QString status = QStringLiteral("已插入话术到草稿台，可编辑后发送");
    if (phrases::has_images(phrase))
        status += QStringLiteral("；图片块未插入（草稿台仅支持文本）");
    ai_set_status(status);
}

}  // namespace quillet::panel
