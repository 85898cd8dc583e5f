// The client model: records describing applications and clients, and the adapter base class
// with its default behaviour for finding, activating and locating a client.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/block.h"
#include "common/bounds.h"
#include "common/chat_message.h"
#include "im_clients/probes.h"
#include "platform/workspace.h"

namespace quillet::im {

// One installed bundle (installed scan) or one running process (running scan).
struct ApplicationInfo {
    std::string name;  // bundle name without ".app", or the localized name
    std::optional<std::string> bundle_id;  // absent for the installed scan
    std::optional<std::string> path;  // the ".app" bundle; absent for the running scan
    bool running = false;
    std::optional<std::int64_t> pid;

    bool operator==(const ApplicationInfo&) const = default;
};

// What an adapter can do; `verified` says its behaviour was confirmed on a real client.
struct TakeoverCapabilities {
    bool can_activate = true;
    bool can_window_bounds = true;
    bool can_send = false;
    bool can_read_chat = false;
    bool verified = false;

    bool operator==(const TakeoverCapabilities&) const = default;
};

// What a send came to: nothing could be attempted; the message was seen to leave the chat input;
// or it went out into a program whose input cannot be read, so that leaving was not seen.
enum class Delivery { NotAttempted, Confirmed, Unconfirmed };

struct SendResult {
    Delivery delivery = Delivery::NotAttempted;

    // Whether the message went out, seen or not.
    explicit operator bool() const { return delivery != Delivery::NotAttempted; }
    bool operator==(const SendResult&) const = default;
};

// How far a status check reached into a client, without activating, focusing or clicking it.
enum class Reach {
    NotRunning,
    NotResponding,  // it runs but does not handle its events (stopped, or busy in a loop)
    NoWindow,  // it runs without the window its input is reached through
    NoInput,  // its window is there, its chat input is not
    Running,  // it runs; nothing further is asked of a client whose behaviour is confirmed
    Reached,  // its window and its chat input are there
};

// Everything, confirmed on a real client.
inline constexpr TakeoverCapabilities FULL_CAPABILITIES { true, true, true, true, true };

// An action the adapter cannot carry out; the message is a complete sentence for the user.
class UnsupportedClientAction : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using RuntimeAppProvider = std::function<std::optional<platform::RunningApplication>()>;
using WindowBoundsProvider = std::function<std::optional<Bounds>()>;

// The per-class constants of an adapter.
struct AdapterIdentity {
    std::string client_id;
    std::string display_name;
    std::vector<std::string> app_names;
    std::vector<std::string> bundle_ids;
    TakeoverCapabilities capabilities;
};

struct DiscoveredClient;

// The base adapter. Adapters are shared objects (make_shared): a DiscoveredClient holds one.
class IMClientAdapter : public std::enable_shared_from_this<IMClientAdapter> {
public:
    IMClientAdapter();
    virtual ~IMClientAdapter();
    IMClientAdapter(const IMClientAdapter&) = delete;
    IMClientAdapter& operator=(const IMClientAdapter&) = delete;

    const std::string& client_id() const { return identity_.client_id; }
    const std::string& display_name() const { return identity_.display_name; }
    const std::vector<std::string>& app_names() const { return identity_.app_names; }
    const std::vector<std::string>& bundle_ids() const { return identity_.bundle_ids; }
    const TakeoverCapabilities& capabilities() const { return identity_.capabilities; }

    // The application's name is one of app_names, or its bundle id one of bundle_ids.
    bool matches(const ApplicationInfo& app) const;
    // Takes the first matching application, or the first running one, from the scan.
    DiscoveredClient discover(const std::vector<ApplicationInfo>& apps);

    void set_runtime_app_provider(RuntimeAppProvider provider);
    void set_window_bounds_provider(WindowBoundsProvider provider);

    virtual bool is_running();
    // The status check: the base asks only whether the client runs.
    virtual Reach reach();
    // Brings the client to the front and waits for it to settle; false when it is not running.
    virtual bool activate();
    // The client's main window in global points; the provider's answer when one is set.
    virtual std::optional<Bounds> window_bounds();
    // The last max_messages messages of the open chat, oldest first. The base cannot read:
    // UnsupportedClientAction "{display_name} 的聊天读取能力尚未验证".
    virtual std::vector<ChatMessage> read_chat_messages(int max_messages = 20);
    // Puts the blocks into the open chat and sends them; NotAttempted when nothing could be
    // attempted. A send that did not go out raises (send_errors.h). The base cannot send:
    // UnsupportedClientAction "{display_name} 的发送能力尚未验证".
    virtual SendResult send_blocks(const BlockList& blocks);
    SendResult send_text(const std::string& text);
    // Whether a picture pasted into the client becomes a message; where not, send_blocks sends
    // the text blocks alone.
    virtual bool takes_pictures() const { return true; }
    // What the structure self-check expects of the client: its row of the probe table.
    virtual std::optional<AXProbe> probe() const;
    // Whether the client is driven or read through accessibility, so that it cannot work without
    // that permission: true unless its probe says otherwise (a client without a probe counts).
    virtual bool needs_accessibility() const;
    // Whether the client's main window is on screen, as the self-check of a client read from its
    // capture asks; the base looks for WeChat's.
    virtual bool main_window_shown() const;

protected:
    explicit IMClientAdapter(AdapterIdentity identity);

    // Whether a runtime-application provider stands in for the platform lookup.
    bool has_runtime_app_provider() const { return static_cast<bool>(runtime_app_provider_); }

    // The provider's answer, else the first running application whose localized name is in
    // app_names or whose bundle id is in bundle_ids.
    std::optional<platform::RunningApplication> _get_runtime_app() const;
    // The window list's named window of the runtime application on layer 0, else its largest.
    std::optional<Bounds> _get_ax_window_bounds() const;

private:
    AdapterIdentity identity_;
    RuntimeAppProvider runtime_app_provider_;
    WindowBoundsProvider window_bounds_provider_;
};

// One adapter with what discovery found of it.
struct DiscoveredClient {
    std::string client_id;
    std::string display_name;
    bool installed = false;  // some scanned application matched (a running-only match counts)
    bool running = false;  // the matched application was running at discovery
    std::shared_ptr<IMClientAdapter> adapter;
    std::optional<ApplicationInfo> matched_app;
    // A status check reached its window and chat input (Reach::Reached) since the discovery.
    bool connected = false;

    const TakeoverCapabilities& capabilities() const;
    // "未安装", "未运行", "待验证" or "已连接" (verified, or connected).
    std::string status_text() const;
    // display_name, " · ", status_text, e.g. "企业微信 · 已连接".
    std::string menu_label() const;
};

}  // namespace quillet::im
