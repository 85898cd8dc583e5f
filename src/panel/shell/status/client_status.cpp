/*
 * Holds the discovered clients, the current target and what the dot and status line show about it.
 * A check copies the target, probes it on a background thread and hands the result to
 * update_status(), which gathers the facts, lets decide_status() pick the display and raises or
 * clears the inline bar. The target is a copy of a list entry, so whatever changes an entry must
 * change the target too. Dot and selector may be absent until attach(); state set before then is
 * kept and applied there.
 */
#include "panel/shell/status/client_status.h"

#include <exception>

#include <QComboBox>
#include <QSignalBlocker>

#include "im_clients/registry.h"
#include "panel/guides/permission_checks.h"
#include "panel/look/palette.h"
#include "panel/look/panel_button.h"
#include "panel/notices/notices.h"
#include "panel/shell/background.h"
#include "panel/shell/status/status_rules.h"

namespace quillet::panel {

namespace {

// Returns a copy, so the result stays valid when the list is replaced by a new discovery.
std::optional<im::DiscoveredClient> find_client(
    const std::vector<im::DiscoveredClient>& clients, const std::string& client_id)
{
    for (const im::DiscoveredClient& client : clients)
        if (client.client_id == client_id)
            return client;
    return std::nullopt;
}

std::optional<im::DiscoveredClient> default_client(const std::vector<im::DiscoveredClient>& clients)
{
    if (clients.empty())
        return std::nullopt;
    return im::choose_default_client(clients);
}

}  // namespace

ClientStatus::ClientStatus(Notices& notices, std::function<void()> show_permission_guide)
    : notices_(notices)
    , show_permission_guide_(std::move(show_permission_guide))
    , clients_(im::discover_clients())
    , current_(default_client(clients_))
    , dot_colour_(DOT_WAIT)
{
}

void ClientStatus::attach(PanelButton* status_dot, QComboBox* selector)
{
    status_dot_ = status_dot;
    selector_ = selector;
    // Applies the colour kept so far; this works only once status_dot_ is set, as set_dot()
    // returns early without a button.
    set_dot(dot_colour_);
    connect(status_dot_, &QPushButton::clicked, this, &ClientStatus::show_status_toast);
    fill_selector();
}

std::optional<Bounds> ClientStatus::current_window_bounds() const
{
    if (!current_ || !current_->adapter)
        return std::nullopt;
    // A failing lookup counts as no window, so callers need not handle adapter exceptions here.
    try {
        return current_->adapter->window_bounds();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString ClientStatus::current_client_name() const
{
    return current_ ? QString::fromStdString(current_->display_name) : QStringLiteral("当前 IM");
}

std::vector<std::string> ClientStatus::current_owner_names() const
{
    if (!current_ || !current_->adapter)
        return {};
    return current_->adapter->app_names();
}

void ClientStatus::refresh_targets_and_status()
{
    refresh_client_menu();
    check_status();
}

void ClientStatus::refresh_client_menu()
{
    // The id is copied out before the list is replaced. Looking it up again gives the target the
    // fresh entry's data, and a target that has gone gives way to the default one.
    const std::optional<std::string> kept
        = current_ ? std::optional<std::string>(current_->client_id) : std::nullopt;
    clients_ = im::discover_clients();
    current_ = kept ? find_client(clients_, *kept) : std::nullopt;
    if (!current_)
        current_ = default_client(clients_);
    fill_selector();
}

void ClientStatus::fill_selector()
{
    label_map_.clear();
    QStringList labels;
    for (const im::DiscoveredClient& client : clients_) {
        const QString label = QString::fromStdString(client.menu_label());
        label_map_[label] = client.client_id;
        labels.append(label);
    }
    // The placeholder gets no entry in label_map_, so choose_target() refuses it.
    if (labels.isEmpty())
        labels.append(QStringLiteral("无可用对象"));
    if (!selector_)
        return;
    // Refilling is no choice of the agent's: the target-change handler must not run.
    const QSignalBlocker quiet(selector_);
    selector_->clear();
    selector_->addItems(labels);
    // The target is found by its label, so its copy must yield the same label as its list entry;
    // if it does not, indexOf() gives -1 and the first row is shown.
    const qsizetype shown = current_ ? labels.indexOf(QString::fromStdString(current_->menu_label())) : 0;
    selector_->setCurrentIndex(shown >= 0 ? static_cast<int>(shown) : 0);
}

bool ClientStatus::choose_target(const QString& label)
{
    const auto entry = label_map_.find(label);
    if (entry == label_map_.end())
        return false;
    // Choosing the current target again returns before the signal, so listeners see no change.
    if (current_ && current_->client_id == entry->second)
        return false;
    std::optional<im::DiscoveredClient> chosen = find_client(clients_, entry->second);
    if (!chosen)
        return false;
    // No check starts here: the dot and text stay as they were until the caller starts one or
    // something else sets them.
    current_ = std::move(chosen);
    Q_EMIT status_changed();
    return true;
}

void ClientStatus::check_status()
{
    // The target of this moment: a result may describe a target just left, and the check that
    // the change started follows it and corrects the display.
    std::optional<im::DiscoveredClient> client = current_;
    // The worker uses its own copy of the target, since current_ may change meanwhile. Members and
    // widgets are left to the returned closure, which delivers the result.
    run_in_background(this, [this, client = std::move(client)]() -> Delivery {
        // Without a window manager no program is found: the check need not look.
        const bool window_manager = has_window_manager();
        const im::Reach reach
            = window_manager && client && client->adapter ? client->adapter->reach() : im::Reach::NotRunning;
        return [this, client, reach, window_manager] { update_status(client, reach, window_manager); };
    });
}

void ClientStatus::update_status(
    const std::optional<im::DiscoveredClient>& client, im::Reach reach, bool window_manager)
{
    // The values follow the field order of StatusFacts; the second, seen_running, starts false and
    // is filled in below when there is a target.
    StatusFacts facts { reach, false, has_accessibility_permission(), has_screen_recording_permission(),
        window_manager };
    if (client) {
        // Either the discovery or an earlier check counts. For example, a client discovered
        // closed, then reached, then closed again has running false but its id in seen_running_,
        // so this is true.
        facts.seen_running = client->running || seen_running_ == client->client_id;
        // One id is remembered: finding another client running replaces it. A NotRunning result
        // leaves it alone, so later checks still know the program was up.
        if (reach != im::Reach::NotRunning)
            seen_running_ = client->client_id;
        if (reach == im::Reach::Reached)
            mark_connected(client->client_id);
    }
    const StatusDisplay display = decide_status(client, facts);
    set_dot(display.dot);
    set_status_text(display.text);
    switch (display.problem) {
    case StatusProblem::accessibility:
        notices_.show_inline_error(display.text, show_permission_guide_, QStringLiteral("去开启"));
        problem_shown_ = true;
        break;
    case StatusProblem::screen_recording:
        // The bar explains what the permission is for, so its text is longer than the status
        // line's. Opening the settings pane runs in the background and has nothing to deliver
        // afterwards.
        notices_.show_inline_error(
            QStringLiteral("需要屏幕录制权限（微信消息读取需要）"),
            [this] {
                run_in_background(this, [] {
                    open_privacy_pane(PREF_SCREEN_CAPTURE);
                    return Delivery();
                });
            },
            QStringLiteral("去开启"));
        problem_shown_ = true;
        break;
    case StatusProblem::window_manager:
        notices_.show_inline_error(display.text);
        problem_shown_ = true;
        break;
    case StatusProblem::none:
        // Hides the bar only if a check raised a problem in it before; otherwise an error shown by
        // someone else would vanish with the next good check.
        if (problem_shown_) {
            notices_.hide_inline_error();
            problem_shown_ = false;
        }
        break;
    }
}

void ClientStatus::mark_connected(const std::string& client_id)
{
    bool changed = false;
    for (im::DiscoveredClient& entry : clients_) {
        if (entry.client_id == client_id && !entry.connected)
            entry.connected = changed = true;
    }
    // The target's own copy must be marked before the refill, because fill_selector() looks up the
    // row by the target's label.
    if (current_ && current_->client_id == client_id)
        current_->connected = true;
    // A client already marked causes no refill, so repeated successful checks leave the selector
    // alone.
    if (changed)
        fill_selector();
}

void ClientStatus::set_dot(QLatin1StringView colour)
{
    // Stored even without a button, for attach() to apply. This is a view, not a copy: the
    // characters passed in must outlive its use here.
    dot_colour_ = colour;
    if (!status_dot_)
        return;
    status_dot_->setProperty("dot_colour", QString(dot_colour_));
    ButtonStyle dot;
    dot.text = QColor(colour);
    status_dot_->set_style(dot);
}

void ClientStatus::show_status_toast()
{
    notices_.show_toast(status_text_);
}

}  // namespace quillet::panel
