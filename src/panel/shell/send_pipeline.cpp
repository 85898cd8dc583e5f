/*
 * Carries an outgoing message from phrase value to chat and shows how it ended. do_send normalizes
 * the phrase and has its variables filled, then send_blocks_async raises the sending flag, fixes
 * the target and hands run_send to a background thread. run_send touches no pipeline state and
 * folds each return or exception into a SendOutcome, which show_outcome turns into the dot, a
 * toast or the error bar. The flag comes down only at the end of show_outcome, so a started send
 * has to reach it before another can go.
 */
#include "panel/shell/send_pipeline.h"

#include <algorithm>
#include <exception>

#include <QTimer>

#include "im_clients/send/send_errors.h"
#include "im_clients/send/wechat_work_sender.h"
#include "panel/guides/permission_checks.h"
#include "panel/look/palette.h"
#include "panel/notices/notices.h"
#include "panel/shell/background.h"
#include "panel/shell/status/client_status.h"
#include "panel/shell/status/status_rules.h"
#include "phrases/phrase_text.h"
#include "phrases/template_vars.h"
#include "picture/blocks_image.h"

namespace quillet::panel {

namespace {

// Guards the dereferences in both callers: an empty optional and a client without an adapter count
// alike as nothing chosen, and the throw leaves the wording to whoever catches it.
void require_client(const std::optional<im::DiscoveredClient>& client)
{
    if (!client || !client->adapter)
        throw im::UnsupportedClientAction("请先选择接管对象");
}

SendOutcome failure(QLatin1StringView dot, std::optional<QString> status_text, QString error, bool retry)
{
    return { false, false, dot, std::move(status_text), std::move(error), retry, std::nullopt };
}

SendOutcome success(const im::DiscoveredClient& client, const BlockList& blocks, bool confirmed)
{
    SendOutcome outcome { true, confirmed, DOT_OK, std::nullopt, {}, false, std::nullopt };
    // A picture dropped by the adapter does not make the send a failure: text plus one image to a
    // client that takes no pictures still counts as sent, and this note is appended to the toast
    // after "；".
    if (!client.adapter->takes_pictures() && std::any_of(blocks.begin(), blocks.end(), is_image_block))
        outcome.left_out
            = QStringLiteral("图片未发送（%1 不接收图片）").arg(QString::fromStdString(client.display_name));
    return outcome;
}

}  // namespace

im::SendResult send_blocks_with_client(
    const std::optional<im::DiscoveredClient>& client, const BlockList& blocks)
{
    require_client(client);
    return client->adapter->send_blocks(blocks);
}

std::vector<ChatMessage> read_chat_with_client(
    const std::optional<im::DiscoveredClient>& client, int max_messages)
{
    require_client(client);
    return client->adapter->read_chat_messages(max_messages);
}

SendOutcome run_send(const std::optional<im::DiscoveredClient>& client, const BlockList& blocks)
{
    try {
        const im::SendResult result = send_blocks_with_client(client, blocks);
        if (result)
            return success(*client, blocks, result.delivery == im::Delivery::Confirmed);
        // The adapter could not even try (client gone, activation failed, nothing to paste):
        // nothing reached the chat, so this is a failure the agent can retry, never "已发送".
        // Without a window manager no program is ever found: that is the cause to name.
        if (!has_window_manager())
            return failure(DOT_ERR, std::nullopt, QString::fromUtf8(NO_WINDOW_MANAGER), true);
        return failure(DOT_ERR, std::nullopt,
            QStringLiteral("发送失败：%1未能接收消息（未运行、无法激活或没有可发送的内容）")
                .arg(QString::fromStdString(client->display_name)),
            true);
    } catch (const im::SendNotDelivered& e) {
        // Attempted and not gone out: the sentence names why, and a retry starts clean.
        return failure(DOT_ERR, std::nullopt, QString::fromUtf8(e.what()), true);
    } catch (const im::UnsupportedClientAction& e) {
        // Also the ending when no client is chosen: require_client throws, the bar reads
        // "请先选择接管对象", and the retry works once a client is picked, because send_blocks_async reads
        // the target anew.
        return failure(DOT_WAIT, QStringLiteral("接管能力待验证"), QString::fromUtf8(e.what()), true);
    } catch (const im::NoChatWindowError& e) {
        return failure(DOT_WAIT, QStringLiteral("未选中聊天窗口"), QString::fromUtf8(e.what()), true);
    } catch (const picture::ImageNotFoundError& e) {
        // The one ending without a retry button, since a retry would resend the same blocks with
        // the same image reference.
        return failure(DOT_ERR, std::nullopt,
            QStringLiteral("发送失败：图片文件不存在（%1）").arg(QString::fromUtf8(e.what())), false);
    } catch (const std::exception& e) {
        // An unreadable picture lands here too: the agent may repair the file and press "重试".
        return failure(
            DOT_ERR, std::nullopt, QStringLiteral("发送失败：%1").arg(QString::fromUtf8(e.what())), true);
    } catch (...) {
        // Nothing may escape run_send: without an outcome show_outcome would not run and the
        // sending flag would stay up, dropping later sends.
        return failure(DOT_ERR, std::nullopt, QStringLiteral("发送失败：未知错误"), true);
    }
}

SendPipeline::SendPipeline(ClientStatus& status, Notices& notices)
    : status_(status)
    , notices_(notices)
{
}

void SendPipeline::do_send(
    const Json& phrase, const std::function<void()>& on_confirm, std::function<void()> on_sent)
{
    const BlockList blocks = phrases::normalize_phrase(phrase);
    std::optional<BlockList> ready;
    if (sending_)
        ready = blocks;  // dropped below; no form for a send that cannot go
    else
        ready = filler_ ? filler_(blocks) : phrases::prepare_direct_send_blocks(blocks);
    if (!ready)
        return;
    // Runs even when a send is in flight and the blocks are about to be dropped, so it means the
    // agent went ahead, not that anything was sent.
    if (on_confirm)
        on_confirm();
    send_blocks_async(std::move(*ready), std::move(on_sent));
}

void SendPipeline::send_blocks_async(BlockList blocks, std::function<void()> on_sent)
{
    // Checked again here because retries and ready blocks arrive without passing do_send.
    if (sending_)
        return;
    sending_ = true;
    Q_EMIT sending_changed(true);
    // The target is fixed now: a change of target while the adapter works does not reach it.
    std::optional<im::DiscoveredClient> client = status_.current_client();
    run_in_background(
        this, [this, client = std::move(client), blocks, on_sent = std::move(on_sent)]() -> Delivery {
            SendOutcome outcome = run_send(client, blocks);
            return [this, outcome = std::move(outcome), blocks, on_sent] {
                // Counted from the end of the attempt, not its start: after a send that took 2 s,
                // the check comes about 5 s after the click. It follows failures too.
                QTimer::singleShot(STATUS_CHECK_AFTER_SEND_MS, this, [this] { status_.check_status(); });
                show_outcome(outcome, blocks, on_sent);
            };
        });
}

void SendPipeline::show_outcome(
    const SendOutcome& outcome, const BlockList& blocks, const std::function<void()>& on_sent)
{
    status_.set_dot(outcome.dot);
    if (!outcome.sent) {
        if (outcome.status_text)
            status_.set_status_text(*outcome.status_text);
        // The retry keeps the filled blocks, so no form opens again, and carries on_sent along so
        // that it still runs if the second attempt succeeds.
        std::function<void()> retry;
        if (outcome.retry)
            retry = [this, blocks, on_sent] { send_blocks_async(blocks, on_sent); };
        notices_.show_inline_error(outcome.error, std::move(retry));
        finish_send();
        return;
    }
    QString toast = QString::fromUtf8(outcome.confirmed ? SENT_TOAST : SENT_UNCONFIRMED_TOAST);
    if (outcome.left_out)
        toast += u'；' + *outcome.left_out;
    notices_.show_toast(toast);
    Q_EMIT send_succeeded();
    // The flag drops before on_sent, which may therefore start the next send; a send started
    // directly from a send_succeeded handler would still find it up and be dropped.
    finish_send();
    if (on_sent)
        on_sent();
}

void SendPipeline::finish_send()
{
    sending_ = false;
    Q_EMIT sending_changed(false);
}

}  // namespace quillet::panel
