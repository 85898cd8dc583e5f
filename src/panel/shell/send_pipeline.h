// The send pipeline: every outgoing message (a phrase, the custom message, the draft) becomes
// ready blocks and goes to the current client's adapter on a background thread, one send at a
// time; the outcome comes back as the status dot, a toast or the inline error bar.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QLatin1StringView>
#include <QObject>
#include <QString>

#include "common/block.h"
#include "common/chat_message.h"
#include "common/json.h"
#include "im_clients/base.h"

namespace quillet::panel {

class ClientStatus;
class Notices;

// The status check that follows every send attempt.
inline constexpr int STATUS_CHECK_AFTER_SEND_MS = 3000;

// Without a client: UnsupportedClientAction "请先选择接管对象". Otherwise the adapter's answer.
bool send_blocks_with_client(const std::optional<im::DiscoveredClient>& client, const BlockList& blocks);
std::vector<ChatMessage> read_chat_with_client(
    const std::optional<im::DiscoveredClient>& client, int max_messages = 20);

// How a finished send is shown.
struct SendOutcome {
    bool sent = false;
    QLatin1StringView dot;
    std::optional<QString> status_text;  // none: the status line stays as it is
    QString error;  // the inline error bar's message; empty after a success
    bool retry = false;
};

// Sends through the client and turns every ending, thrown or returned, into its outcome. Runs on
// the send's background thread.
SendOutcome run_send(const std::optional<im::DiscoveredClient>& client, const BlockList& blocks);

class SendPipeline : public QObject {
    Q_OBJECT
public:
    // Sends go to the target of `status`, whose dot and line show the outcome with `notices`.
    SendPipeline(ClientStatus& status, Notices& notices);

    // The sending flag: one send at a time, read and written on the interface thread only.
    bool sending() const { return sending_; }

    // Turns a phrase's blocks into the blocks sent, or none when the agent withdrew the send
    // (the form for its variables cancelled). Without one, the built-in variables are filled.
    using Filler = std::function<std::optional<BlockList>(const BlockList&)>;
    void set_filler(Filler filler) { filler_ = std::move(filler); }

    // A phrase value (a string or a block list): the filler turns it into the blocks sent, then
    // `on_confirm` runs, before the in-flight check; `on_sent` runs after the send (or its
    // retry) succeeded. While a send is in flight the filler is not asked: the send is dropped.
    void do_send(
        const Json& phrase, const std::function<void()>& on_confirm = {}, std::function<void()> on_sent = {});
    // Sends ready blocks to the target current now; dropped silently while a send is in flight.
    // `on_sent` runs after a successful send.
    void send_blocks_async(BlockList blocks, std::function<void()> on_sent = {});

Q_SIGNALS:
    // The flag went up when a send started, or down when its outcome was shown.
    void sending_changed(bool sending);
    // After the toast "已发送", before the send's own `on_sent`.
    void send_succeeded();

private:
    void show_outcome(
        const SendOutcome& outcome, const BlockList& blocks, const std::function<void()>& on_sent);
    void finish_send();

    ClientStatus& status_;
    Notices& notices_;
    bool sending_ = false;
    Filler filler_;
};

}  // namespace quillet::panel
