#include "panel/notices/toast.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"

namespace quillet::panel {

namespace {

constexpr int HEIGHT = 26;
constexpr int BOTTOM_GAP = 52;  // between the toast's bottom and the panel's bottom
constexpr QLatin1StringView ACTION_TEXT { "#88BBFF" };
constexpr QLatin1StringView ACTION_HOVER { "#484848" };

QLabel* make_text(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(panel_font(11));
    label->setFixedHeight(HEIGHT);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QWidget* make_plain_toast(const QString& message)
{
    QLabel* label = make_text(QStringLiteral("  ") + message + QStringLiteral("  "));
    label->setObjectName(QStringLiteral("toast"));
    label->setStyleSheet(
        QStringLiteral("QLabel#toast { background: %1; color: white; border-radius: 13px; }").arg(TOAST_BG));
    return label;
}

QWidget* make_action_toast(
    const QString& message, const QString& action_label, std::function<void()> on_action)
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("toast"));
    frame->setStyleSheet(QStringLiteral("QFrame#toast { background: %1; border-radius: 13px; }"
                                        " QLabel { background: transparent; color: white; }")
                             .arg(TOAST_BG));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(0);
    row->addWidget(make_text(QStringLiteral("  ") + message));
    QPushButton* button
        = make_button(action_label, flat_button_style(ACTION_TEXT, ACTION_HOVER, 0), panel_font(11, true));
    button->setObjectName(QStringLiteral("toast_action"));
    button->setFixedHeight(HEIGHT);
    QObject::connect(button, &QPushButton::clicked, frame, std::move(on_action));
    row->addWidget(button);
    return frame;
}

}  // namespace

int toast_duration_ms(const QString& message)
{
    // Capped before multiplying so that a huge message cannot overflow.
    const auto characters = static_cast<int>(std::min<qsizetype>(message.toUcs4().size(), TOAST_MAX_MS));
    return std::clamp(characters * TOAST_MS_PER_CHARACTER, TOAST_MIN_MS, TOAST_MAX_MS);
}

ToastHost::ToastHost(QWidget* root)
    : root_(root)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ToastHost::remove_toast);
}

void ToastHost::show_toast(
    const QString& message, int duration_ms, const QString& action_label, std::function<void()> action)
{
    remove_toast();
    if (!action_label.isEmpty() && action) {
        toast_ = make_action_toast(message, action_label, [this, action = std::move(action)] {
            const std::function<void()> run = action;  // the closure belongs to the toast it removes
            remove_toast();
            run();
        });
    } else {
        toast_ = make_plain_toast(message);
    }
    toast_->setParent(root_);
    toast_->setFocusPolicy(Qt::NoFocus);
    toast_->adjustSize();
    toast_->move((root_->width() - toast_->width()) / 2, root_->height() - BOTTOM_GAP - toast_->height());
    toast_->raise();
    toast_->show();
    timer_.start(duration_ms > 0 ? duration_ms : toast_duration_ms(message));
}

void ToastHost::remove_toast()
{
    timer_.stop();
    if (!toast_)
        return;
    // deleteLater: the action's own click handler may still be running inside the toast.
    toast_->hide();
    toast_->deleteLater();
    toast_ = nullptr;
}

}  // namespace quillet::panel
