// The target client and the status line: discovery into the header's selector, the choice of
// target, background status checks and the dot's colour and text.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QLatin1StringView>
#include <QObject>
#include <QString>

#include "common/bounds.h"
#include "im_clients/base.h"

class QComboBox;

namespace quillet::panel {

class Notices;
class PanelButton;

class ClientStatus : public QObject {
    Q_OBJECT
public:
    // Discovers the clients and takes the default one as the target. `show_permission_guide`
    // is the "去开启" of a missing Accessibility permission.
    ClientStatus(Notices& notices, std::function<void()> show_permission_guide);

    // The header's dot and selector; the selector gets the entries of the discovery made at
    // start. Choosing an entry is the panel's to wire.
    void attach(PanelButton* status_dot, QComboBox* selector);

    const std::vector<im::DiscoveredClient>& clients() const { return clients_; }
    const std::optional<im::DiscoveredClient>& current_client() const { return current_; }
    // `_current_window_bounds`: the target's main window, or none without a target or a window
    // on screen.
    std::optional<Bounds> current_window_bounds() const;
    // `_current_client_name`: the target's display name, or "当前 IM".
    QString current_client_name() const;
    // The names the target's application goes by (drag follow); empty without a target.
    std::vector<std::string> current_owner_names() const;

    // Rediscovers the clients, keeps the target when it is still there, refills the selector.
    void refresh_client_menu();
    // "刷新状态与 IM 连接": the rediscovery above, then a status check.
    void refresh_targets_and_status();
    // Makes the client behind a selector label the target; false when the target stays as it
    // was: a label that names none ("无可用对象", "检测中") or the client already chosen.
    bool choose_target(const QString& label);

    // Asks on a background thread how far the target is reached (IMClientAdapter::reach), then
    // shows the result.
    void check_status();
    // Shows what a check found about `client`.
    void update_status(
        const std::optional<im::DiscoveredClient>& client, im::Reach reach, bool window_manager = true);

    // Other writers of the status line: the send pipeline, the self-check.
    void set_status_text(const QString& text)
    {
        status_text_ = text;
        Q_EMIT status_changed();
    }
    const QString& status_text() const { return status_text_; }
    void set_dot(QLatin1StringView colour);
    QString dot_colour() const { return dot_colour_; }

Q_SIGNALS:
    // The status line's text or the target changed.
    void status_changed();

private:
    void fill_selector();
    void show_status_toast();
    // The client's entry says 已连接 from now on, as a verified client's does.
    void mark_connected(const std::string& client_id);

    Notices& notices_;
    std::function<void()> show_permission_guide_;
    PanelButton* status_dot_ = nullptr;
    QComboBox* selector_ = nullptr;

    std::vector<im::DiscoveredClient> clients_;
    std::optional<im::DiscoveredClient> current_;
    std::map<QString, std::string> label_map_;  // menu label → client_id
    QString status_text_ = QStringLiteral("检测中...");
    QLatin1StringView dot_colour_;
    bool problem_shown_ = false;  // the inline bar shows a StatusProblem
    std::optional<std::string> seen_running_;  // the client a check last found running
};

}  // namespace quillet::panel
