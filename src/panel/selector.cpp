/*
 * Makes the panel's drop-down selector with one fixed look, its colours taken from the shared
 * palette.
 */
#include "panel/selector.h"

#include <QAbstractItemView>
#include <QComboBox>

#include "panel/fonts.h"
#include "panel/palette.h"

namespace quillet::panel {

namespace {

constexpr int HEIGHT = 30;

QString selector_style()
{
    // Each placeholder number stands for one colour and may recur: %2 is the text colour of the
    // box, its list and the selected entry.
    return QStringLiteral(
        "QComboBox { background: %1; color: %2; border: none; border-radius: 8px; padding: 0px 8px; }"
        " QComboBox::drop-down { background: %1; border: none; width: 20px;"
        " border-top-right-radius: 8px; border-bottom-right-radius: 8px; }"
        " QComboBox::drop-down:hover { background: %3; }"
        " QComboBox QAbstractItemView { background: %4; color: %2; border: 1px solid %5; outline: none;"
        " selection-background-color: %6; selection-color: %2; }"
        " QComboBox QAbstractItemView::item:hover { background: %6; }")
        .arg(PILL_BG, TEXT_MAIN, PILL_HOVER, SURFACE, BORDER, ACCENT_SOFT);
}

}  // namespace

// The selector has no parent yet, so the caller must place it in a layout or otherwise own it.
QComboBox* make_selector(const QString& object_name)
{
    auto* selector = new QComboBox;
    selector->setObjectName(object_name);
    selector->setStyleSheet(selector_style());
    selector->setFont(panel_font(11));
    // The popup list is a separate widget and gets the font explicitly.
    selector->view()->setFont(panel_font(11));
    selector->setFixedHeight(HEIGHT);
    // Using the selector leaves keyboard focus where it was.
    selector->setFocusPolicy(Qt::NoFocus);
    return selector;
}

}  // namespace quillet::panel
