#include "panel/shell/panel_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QVBoxLayout>

#include "panel/look/palette.h"
#include "panel/look/styles.h"

namespace quillet::panel {

PanelWindow::PanelWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("panel"));
    setWindowTitle(QStringLiteral("Quillet"));
    fill_background(this, QColor(APP_BG));
    setFixedWidth(PANEL_WIDTH);
    column_ = new QVBoxLayout(this);
    // The layout never sizes the window: a view that needs more than the window's height (the
    // draft view with what was read open) would otherwise stretch it below the chat window it
    // stands beside, and it would stay so after the view had shrunk again.
    column_->setSizeConstraint(QLayout::SetNoConstraint);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

void PanelWindow::set_header(QWidget* header)
{
    column_->addWidget(header);
    QFrame* rule = make_fill(QStringLiteral("header_rule"), BORDER);
    rule->setFixedHeight(1);
    column_->addWidget(rule);
}

void PanelWindow::add_view(QWidget* view)
{
    column_->addWidget(view, 1);
}

void PanelWindow::closeEvent(QCloseEvent* event)
{
    // The window lives until the event loop ends; the close sequence decides.
    event->ignore();
    if (close_request_)
        close_request_();
}

}  // namespace quillet::panel
