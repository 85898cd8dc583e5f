#include "panel/notices/inline_error.h"

#include <algorithm>

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>

#include "panel/look/fonts.h"
#include "panel/look/outlined_frame.h"
#include "panel/look/styles.h"

namespace quillet::panel {

namespace {

constexpr Shade BAR_BG { "#FDECEC", "#3A1F22" };
constexpr Shade BAR_OUTLINE { "#F5C2C0", "#6B2F33" };
constexpr Shade ERROR_TEXT { "#C0392B", "#FF8A80" };
constexpr Shade BUTTON_HOVER { "#FAD9D7", "#4D2A2E" };
constexpr int BUTTON_HEIGHT = 20;
constexpr int RETRY_WIDTH = 44;
constexpr int RETRY_PADDING = 12;  // beside a label wider than RETRY_WIDTH holds

// Takes the free width and wraps over as many lines as the message needs: the end of a long
// message ("当前使用默认话术") matters as much as its start.
QLabel* make_message(const QString& message)
{
    QLabel* label = make_wrapped_label(
        QStringLiteral("inline_error_message"), QStringLiteral("✕ ") + message, ERROR_TEXT, panel_font(11));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}  // namespace

InlineErrorHost::InlineErrorHost(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inline_error_host"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 4);
    layout->setSpacing(0);
    hide();
}

void InlineErrorHost::add_place(QWidget* view, QBoxLayout* layout, int index)
{
    places_.push_back({ view, layout, index });
    view->installEventFilter(this);
    if (view->isVisible() || !layout_)
        move_to(places_.back());
}

bool InlineErrorHost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        for (const Place& place : places_)
            if (place.view == watched)
                move_to(place);
    }
    return QWidget::eventFilter(watched, event);
}

void InlineErrorHost::move_to(const Place& place)
{
    if (!place.layout || place.layout == layout_)
        return;
    // Out of the old place first, so that the index counts the new layout's own items only.
    if (layout_)
        layout_->removeWidget(this);
    place.layout->insertWidget(place.index, this);
    layout_ = place.layout;
    refresh_visibility();
}

void InlineErrorHost::show_error(
    const QString& message, std::function<void()> retry, const QString& retry_label)
{
    hide_error();
    auto* bar = new OutlinedFrame(QColor(BAR_BG), QColor(BAR_OUTLINE), 8);
    bar->setObjectName(QStringLiteral("inline_error_bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 3, 4, 3);
    row->setSpacing(4);
    row->addWidget(make_message(message), 1);

    if (retry) {
        QPushButton* retry_button
            = make_button(retry_label, outlined_button_style(BAR_OUTLINE, ERROR_TEXT, BUTTON_HOVER),
                panel_font(11), QSize(RETRY_WIDTH, BUTTON_HEIGHT));
        retry_button->setObjectName(QStringLiteral("inline_error_retry"));
        // RETRY_WIDTH holds two characters; a longer label ("恢复上一版") widens the button
        // rather than being cut off.
        retry_button->setFixedWidth(std::max(
            RETRY_WIDTH, retry_button->fontMetrics().horizontalAdvance(retry_label) + RETRY_PADDING));
        connect(retry_button, &QPushButton::clicked, bar, [this, retry = std::move(retry)] {
            const std::function<void()> run = retry;  // the closure belongs to the bar it removes
            hide_error();
            run();
        });
        row->addWidget(retry_button, 0, Qt::AlignTop);  // beside the first line of a long message
    }

    QPushButton* close = make_button(QStringLiteral("✕"), flat_button_style(ERROR_TEXT, BUTTON_HOVER),
        system_font(11), QSize(24, BUTTON_HEIGHT));
    close->setObjectName(QStringLiteral("inline_error_close"));
    set_spoken(close, QStringLiteral("关闭提示"));
    connect(close, &QPushButton::clicked, this, &InlineErrorHost::hide_error);
    row->addWidget(close, 0, Qt::AlignTop);

    layout()->addWidget(bar);
    bar_ = bar;
    refresh_visibility();
}

void InlineErrorHost::hide_error()
{
    if (bar_) {
        // deleteLater: the bar's own button may be the one asking.
        bar_->hide();
        bar_->deleteLater();
        bar_ = nullptr;
    }
    refresh_visibility();
}

void InlineErrorHost::refresh_visibility()
{
    setVisible(layout_ && bar_);
}

}  // namespace quillet::panel
