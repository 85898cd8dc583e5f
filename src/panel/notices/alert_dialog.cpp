#include "panel/notices/alert_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "panel/look/fonts.h"

namespace quillet::panel {

namespace {

constexpr QSize SIZE { 380, 160 };
constexpr Shade WARNING_STRIP { "#FF9500", "#FF9F0A" };

}  // namespace

AlertDialog::AlertDialog(QWidget* parent, const QString& title, const QString& message, AlertLevel level)
    : DialogFrame(parent, title, SIZE)
{
    QPushButton* close = make_button(
        QStringLiteral("✕"), flat_button_style(TEXT_SUB, PILL_HOVER), system_font(14), QSize(32, 32));
    close->setObjectName(QStringLiteral("dialog_close"));
    set_spoken(close, QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    add_to_header(close, 8);

    if (level == AlertLevel::warning) {
        QFrame* strip = make_fill(QStringLiteral("warning_strip"), WARNING_STRIP);
        strip->setFixedHeight(3);
        body()->addWidget(strip);
    }
    add_inset(body(), make_dialog_message(message, 340), 16, 14, 16, 12);

    add_footer_row()->addWidget(make_confirm_button(QStringLiteral("确认"), QSize(80, 32)));
    // The connection diagnosis lists every client.
    grow_to_fit();
}

void AlertDialog::wait()
{
    run();
}

}  // namespace quillet::panel
