// The panel's appearance, light or dark: chosen once at start, before the first widget is built,
// and read by every named colour.
#pragma once

namespace quillet::panel {

enum class Appearance { light, dark };

Appearance appearance();

// Also gives the application a palette of the same appearance, so that what the panel does not
// colour itself (scroll bars, text cursors, selections) matches what it does.
void use_appearance(Appearance chosen);

}  // namespace quillet::panel
