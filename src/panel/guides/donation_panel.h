// The donation window's life on the panel: opening it (from the menu, or after a send that made
// the reminder due), pausing the panel's always-on-top meanwhile, and registering contributions.
#pragma once

#include <optional>

#include <QObject>
#include <QPointer>

#include "panel/guides/donation_window.h"
#include "panel/notices/notices.h"
#include "panel/notices/topmost.h"

namespace quillet::panel {

class Settings;

class DonationPanel : public QObject {
    Q_OBJECT
public:
    // `root` is the panel window; `settings` the panel's, which sends and registrations update.
    // Both must outlive this object.
    DonationPanel(QWidget* root, Notices& notices, Settings& settings);

    // Opens the modal window over the panel; brings it forward when it is already open.
    void show_donation_panel();
    // Opens it DONATION_PROMPT_DELAY_MS from now, after the send that made the reminder due.
    void show_donation_panel_later();
    // After every successful send: counts it, and opens the window shortly after when the
    // reminder is due.
    void on_send_succeeded();

    // The open window, or null.
    DonationWindow* window() const { return window_; }

private:
    void register_support(const QString& tier);

    QWidget* root_;
    Notices& notices_;
    Settings& settings_;
    QPointer<DonationWindow> window_;
    std::optional<TopmostPause> pause_;
};

}  // namespace quillet::panel
