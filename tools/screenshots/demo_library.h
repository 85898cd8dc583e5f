// The phrase library the pictures show: a few groups of an electronics shop's replies, one of
// them with a picture of a warranty card, instead of the short built-in library.
#pragma once

#include <QDir>

namespace quillet::screenshots {

// Writes the library as the panel's phrase file and its picture beside it into `home`, the
// panel's data folder; false when either could not be written.
bool write_demo_library(const QDir& home);

}  // namespace quillet::screenshots
