#include "panel/notices/toast.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"

namespace quillet::panel {

namespace {

constexpr int HEIGHT = 26;  // of a toast of one line
constexpr int RADIUS = 13;
constexpr int SIDE_PADDING = 14;
constexpr int ACTION_GAP = 12;  // between the text and the action
constexpr int ACTION_PADDING = 8;  // on either side of the action's label
constexpr int SIDE_GAP = 24;  // the least room left between a toast and the panel's sides
constexpr int BOTTOM_GAP = 52;  // between the toast's bottom and the panel's bottom
constexpr QLatin1StringView ACTION_TEXT { "#88BBFF" };
constexpr Shade ACTION_HOVER { "#484848", "#5A6069" };

// The text wraps rather than running past the panel's sides.
QLabel* make_text(const QString& text)
{
    QLabel* label
        = make_wrapped_label(QStringLiteral("toast_text"), text, QLatin1StringView("white"), panel_font(11));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QWidget* make_plain_toast(const QString& message)
{
    QLabel* label = make_text(message);
    label->setObjectName(QStringLiteral("toast"));
    label->setStyleSheet(QStringLiteral("QLabel#toast { background: %1; color: white; border-radius: %2px;"
                                        " padding: 0px %3px; }")
                             .arg(TOAST_BG, QString::number(RADIUS), QString::number(SIDE_PADDING)));
    return label;
}

QWidget* make_action_toast(
    const QString& message, const QString& action_label, std::function<void()> on_action)
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("toast"));
    frame->setStyleSheet(QStringLiteral("QFrame#toast { background: %1; border-radius: %2px; }")
                             .arg(TOAST_BG, QString::number(RADIUS)));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(SIDE_PADDING, 0, SIDE_PADDING - ACTION_PADDING, 0);
    row->setSpacing(ACTION_GAP - ACTION_PADDING);
    row->addWidget(make_text(message), 1);
    const QFont action_font = panel_font(11, true);
    QPushButton* button = make_button(action_label, flat_button_style(ACTION_TEXT, ACTION_HOVER, 4),
        action_font,
        QSize(QFontMetrics(action_font).horizontalAdvance(action_label) + 2 * ACTION_PADDING, HEIGHT - 6));
    button->setObjectName(QStringLiteral("toast_action"));
    button->setFocusPolicy(Qt::NoFocus);  // a toast passes by: it never takes the keys
    QObject::connect(button, &QPushButton::clicked, frame, std::move(on_action));
    row->addWidget(button, 0, Qt::AlignVCenter);
    return frame;
}

// As wide as its contents up to `widest`, as tall as its text then wraps, and never lower than a
// toast of one line.
QSize toast_size(const QWidget* toast, int widest)
{
    const int width = std::min(toast->sizeHint().width(), widest);
    return { width, std::max(HEIGHT, toast->heightForWidth(width)) };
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
    toast_->ensurePolished();  // the stylesheet's padding counts in its size
    toast_->resize(toast_size(toast_, root_->width() - 2 * SIDE_GAP));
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
