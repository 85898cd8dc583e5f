#include "panel/guides/donation_panel.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "common/paths.h"
#include "panel/guides/donation_policy.h"
#include "panel/guides/donation_store.h"
#include "panel/shell/settings.h"
#include "phrases/phrase_images.h"

namespace quillet::panel {

DonationPanel::DonationPanel(QWidget* root, Notices& notices, Settings& settings)
    : root_(root)
    , notices_(notices)
    , settings_(settings)
{
    since_input_.start();
    qApp->installEventFilter(this);
}

bool DonationPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
        since_input_.restart();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DonationPanel::show_donation_panel()
{
    // A reminder that falls due while the agent has the window open must not stack a second one.
    if (window_) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    const std::string qr_path = paths::app_resource_path(DONATION_QR_RELATIVE_PATH).string();
    auto* window = new DonationWindow(root_, donation_status_text(settings_.donation_profile()),
        phrases::make_contained_image(qr_path, DONATION_QR_SIZE));
    window_ = window;
    pause_.emplace(root_->window());
    connect(window, &QDialog::finished, this, [this, window] {
        window_ = nullptr;
        pause_.reset();
        window->deleteLater();
    });
    connect(window, &DonationWindow::support_chosen, this, &DonationPanel::register_support);
    notices_.center_on_root(window, window->width(), window->height());
    window->raise();
    window->activateWindow();
}

void DonationPanel::show_donation_panel_later()
{
    QTimer::singleShot(DONATION_PROMPT_DELAY_MS, this, &DonationPanel::show_when_idle);
}

void DonationPanel::show_when_idle()
{
    const qint64 busy_for = DONATION_IDLE_MS - since_input_.elapsed();
    if (busy_for > 0) {
        QTimer::singleShot(static_cast<int>(busy_for), this, &DonationPanel::show_when_idle);
        return;
    }
    show_donation_panel();
}

void DonationPanel::on_send_succeeded()
{
    if (count_donation_send(settings_))
        show_donation_panel_later();
}

void DonationPanel::register_support(const QString& tier)
{
    if (!save_donation_support(settings_, tier.toStdString())) {
        notices_.show_warning(QStringLiteral("支持状态保存失败，请稍后再试"));
        return;
    }
    if (window_)
        window_->accept();
    notices_.show_toast(QStringLiteral("已记录支持状态，每月提醒一次"));
}

}  // namespace quillet::panel
