// The panel's drop-down selectors (the client selector of the header, the group selector of
// the phrase view): a rounded pill face with a white list whose rows take the panel's colours.
#pragma once

#include <QString>

class QComboBox;

namespace quillet::panel {

// A selector named `object_name`, 30 high, its face and list text "PingFang SC" 11.
QComboBox* make_selector(const QString& object_name);

}  // namespace quillet::panel
