#pragma once

#include <QColor>

namespace Rtl {

// Colours travel as Windows colour numbers: blue * 65536 + green * 256 + red.
// A number outside 0 .. 16777215 gives an invalid QColor.
QColor windowsColor(int number);

// The Windows colour number of an opaque colour.
int windowsColorNumber(const QColor &color);

} // namespace Rtl
