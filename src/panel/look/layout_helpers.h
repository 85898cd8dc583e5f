// Small layout helpers shared by the panel's devices.
#pragma once

class QBoxLayout;
class QWidget;

namespace quillet::panel {

// Puts `widget` into `layout` with the given margins around it, which a box layout cannot give
// one item by itself.
void add_inset(QBoxLayout* layout, QWidget* widget, int left, int top, int right, int bottom);

}  // namespace quillet::panel
