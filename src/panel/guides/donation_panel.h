// The donation window's life on the panel: opening it (from the menu, or after a send that made
// the reminder due), pausing the panel's always-on-top meanwhile, and registering contributions.
#pragma once

#include <optional>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include "panel/guides/donation_window.h"
#include "panel/notices/notices.h"
#include "panel/notices/topmost.h"

namespace quillet::panel {

class Settings;

// How long the agent must have left the panel alone before a due reminder opens.
inline constexpr int DONATION_IDLE_MS = 2000;

class DonationPanel : public QObject {
    Q_OBJECT
public:
    // `root` is the panel window; `settings` the panel's, which sends and registrations update.
    // Both must outlive this object.
    DonationPanel(QWidget* root, Notices& notices, Settings& settings);

    // Opens the modal window over the panel; brings it forward when it is already open.
    void show_donation_panel();
    // Opens it DONATION_PROMPT_DELAY_MS from now, after the send that made the reminder due, and
    // not before the agent has left the panel's keys and mouse alone for DONATION_IDLE_MS: a
    // modal window opened under a run of shortcuts would swallow the next send.
    void show_donation_panel_later();
    // After every successful send: counts it, and opens the window shortly after when the
    // reminder is due.
    void on_send_succeeded();

    // The open window, or null.
    DonationWindow* window() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void register_support(const QString& tier);
    void show_when_idle();

    QWidget* root_;
    Notices& notices_;
    Settings& settings_;
    QPointer<DonationWindow> window_;
    std::optional<TopmostPause> pause_;
    QElapsedTimer since_input_;  // the agent's last key or click anywhere in the panel
};

}  // namespace quillet::panel
