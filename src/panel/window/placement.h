// Centring of our windows over the panel: dialogs and the larger windows of other views.
#pragma once

class QWidget;

namespace quillet::panel {

// Sizes the hidden `window` to w × h, centres it over `parent` (halves rounded down) once the
// parent's pending layout is done, and shows it. Without a parent only the size is set.
void dialog_center(QWidget* window, QWidget* parent, int w, int h);

}  // namespace quillet::panel
