// The draft view's chat read and generation: starting them, streaming pieces into the box and
// showing each outcome.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "ai/ai_reply.h"
#include "common/clock.h"
#include "common/text.h"
#include "im_clients/probes.h"
#include "panel/draft/ai_workers.h"
#include "panel/draft/draft_texts.h"
#include "panel/draft/draft_view.h"
#include "panel/draft/grounding_notes.h"
#include "panel/draft/loading_animation.h"
#include "panel/draft/suggestion_strip.h"
#include "panel/guides/permission_checks.h"
#include "panel/notices/notices.h"
#include "panel/shell/settings.h"
#include "panel/shell/status/client_status.h"

namespace quillet::panel {

namespace {

// Not read through the accessibility tree (WeChat's screen text) and no permission to capture.
bool needs_screen_recording(const std::optional<im::DiscoveredClient>& client)
{
    if (!client)
        return false;
    // A client without a probe, one read through accessibility and a permission already given all
    // yield false, so the caller then shows its general advice to open a chat.
    const std::optional<im::AXProbe> probe = im::get_probe(client->client_id);
    return probe && !probe->uses_ax && !has_screen_recording_permission();
}

}  // namespace

void DraftView::ai_read_and_generate()
{
    if (ai_generating_ || ai_reading_)
        return;
    notices_.hide_inline_error();
    if (draft_has_text())
        push_draft_history(ai_get_reply());
    ai_set_reply(QString());
    ai_origin_draft_.clear();
    if (suggestions_ != nullptr)
        suggestions_->clear();  // they answered the chat read before
    ai_reading_ = true;
    ai_set_status(QStringLiteral("正在读取聊天内容..."));
    sync_primary_action();
    read_chat_async(this, status_.current_client(),
        { [this](std::vector<ChatMessage> messages) { ai_after_read(messages); },
            [this](const QString& message) { ai_read_failed(message); } });
}

void DraftView::ai_after_read(const std::vector<ChatMessage>& messages)
{
    ai_reading_ = false;
    ai_messages_ = messages;
    sync_primary_action();
    if (suggestions_ != nullptr)
        suggestions_->offer(messages);
    if (messages.empty()) {
        const QString name = status_.current_client_name();
        if (needs_screen_recording(status_.current_client())) {
            set_context_summary(QStringLiteral("需要屏幕录制权限"));
            notices_.show_inline_error(
                QStringLiteral("需要屏幕录制权限才能读取微信消息"),
                [] { open_privacy_pane(PREF_SCREEN_CAPTURE); }, QStringLiteral("去开启"));
        } else {
            set_context_summary(QStringLiteral("未读取到消息 · 请先打开聊天"));
            notices_.show_inline_error(
                QStringLiteral("请先在 %1 中打开一个聊天窗口").arg(name), [this] { ai_read_and_generate(); },
                QStringLiteral("重试"));
        }
        ai_set_context(
            QStringLiteral("未读取到消息。请先切到 %1，打开一个聊天窗口，再点击底部「读取并生成」。")
                .arg(name));
        ai_set_status(QStringLiteral("未读取到聊天内容"));
        return;
    }
    ai_set_context(format_ai_messages(messages));
    set_context_summary(QStringLiteral("已读取 %1 条 · %2")
                            .arg(messages.size())
                            .arg(clock::now().time().toString(QStringLiteral("HH:mm"))));
    ai_generate_async(messages);
}

void DraftView::ai_read_failed(const QString& message)
{
    ai_reading_ = false;
    sync_primary_action();
    ai_set_context(message);
    set_context_summary(QStringLiteral("读取失败 · 点击查看"));
    ai_set_status(QStringLiteral("读取失败"));
    notices_.show_inline_error(
        message, [this] { ai_read_and_generate(); }, QStringLiteral("重试"));
}

void DraftView::ai_generate_async(const std::vector<ChatMessage>& messages)
{
    notices_.hide_inline_error();
    ai_generating_ = true;
    ai_cancel_ = std::make_shared<runner::CancelToken>();
    sync_primary_action();
    ai_set_refine_enabled(false);
    ai_set_status(QStringLiteral("正在生成回复…"));
    ai_stream_started_ = false;
    anim_->start(LoadingAnimation::Mode::placeholder);
    const runner::AIReplyConfig settings = settings_.reply_config();
    generating_vault_ = settings.kb_vault_path;
    generate_async(this, messages, settings, ai_cancel_,
        { [this](const QString& piece) { ai_stream_append(piece); },
            [this](const QString& reply, const ai::VaultGrounding& grounding) {
                ai_generation_done(reply, grounding);
            },
            [this] { ai_generation_cancelled(); },
            [this](const QString& message) { ai_generation_failed(message); } });
}

void DraftView::ai_stream_append(const QString& piece)
{
    // A piece arriving after the end of the run would be added behind the final text.
    if (!ai_generating_)
        return;
    if (!ai_stream_started_) {
        anim_->stop();
        ai_stream_started_ = true;
    }
    draft_box_->setReadOnly(false);
    // A cursor of its own writes at the end wherever the agent's cursor stands, and the empty
    // format keeps the piece from taking over the look of the text before it.
    QTextCursor cursor(draft_box_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(piece, QTextCharFormat());
    draft_box_->verticalScrollBar()->setValue(draft_box_->verticalScrollBar()->maximum());
}

// The common end of generations and refinements, called first by their outcome handlers: the flag
// falls before the button is recomputed, and the animation stops before the box is rewritten.
// After a streamed run stop() comes a second time, so it must bear that.
void DraftView::end_generating()
{
    ai_generating_ = false;
    anim_->stop();
    sync_primary_action();
    ai_set_refine_enabled(true);
}

void DraftView::ai_generation_done(const QString& reply, const ai::VaultGrounding& grounding)
{
    end_generating();
    ai_set_reply(QString::fromStdString(text::trim(reply.toStdString())));
    on_draft_modified();
    ai_origin_draft_ = ai_get_reply();
    const runner::AIReplyConfig stored = settings_.reply_config();
    const bool with_kb = stored.kb_mode != ai::KB_MODE_NONE || stored.kb_enabled;
    const std::optional<int> vault_notes
        = grounding.searched ? std::optional(static_cast<int>(grounding.notes.size())) : std::nullopt;
    source_caption_->setText(
        make_source_caption(static_cast<int>(ai_messages_.size()), with_kb, vault_notes));
    grounding_notes_->show_notes(grounding.notes, generating_vault_);
    ai_set_status(QStringLiteral("回复已就绪，可微调后发送"));
}

// Pieces that have already streamed in stay in the box as an ordinary draft.
void DraftView::ai_generation_cancelled()
{
    end_generating();
    on_draft_modified();
    ai_set_status(QStringLiteral("已取消生成"));
}

void DraftView::ai_generation_failed(const QString& message)
{
    end_generating();
    on_draft_modified();
    ai_set_status(QStringLiteral("生成失败"));
    if (!draft_history_.empty())
        notices_.show_inline_error(
            message, [this] { ai_undo_draft(); }, QStringLiteral("恢复上一版"));
    else
        notices_.show_inline_error(
            message, [this] { ai_regenerate(); }, QStringLiteral("重试"));
}

void DraftView::ai_regenerate()
{
    if (ai_generating_)
        return;
    if (ai_messages_.empty()) {
        ai_read_and_generate();
        return;
    }
    push_draft_history(ai_get_reply());
    ai_set_reply(QString());
    ai_generate_async(ai_messages_);
}

// Only signals the worker: ai_generating_ stays true until an outcome arrives and its handler
// resets the view. Refinements are cancelled here too, since ai_refine keeps its token in the same
// member.
void DraftView::ai_cancel_generation()
{
    if (ai_cancel_)
        ai_cancel_->cancel();
    ai_set_status(QStringLiteral("正在取消…"));
}

}  // namespace quillet::panel
