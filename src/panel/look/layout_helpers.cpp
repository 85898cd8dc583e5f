/*
 * Gives one widget its own margins by nesting it in a layout that holds nothing else.
 */
#include "panel/look/layout_helpers.h"

#include <QVBoxLayout>

namespace quillet::panel {

void add_inset(QBoxLayout* layout, QWidget* widget, int left, int top, int right, int bottom)
{
    auto* slot = new QVBoxLayout;
    slot->setContentsMargins(left, top, right, bottom);
    slot->addWidget(widget);
    layout->addLayout(slot);
}

}  // namespace quillet::panel
