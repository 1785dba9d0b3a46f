#pragma once

#include <QStringList>

class QWidget;

// What a user cannot see or read in a window as it shows on its screen, one line per fault naming
// the control: a visible control outside the screen or cut off by the control it lies in; a user
// line not shown whole; a grid
// header that shows only "…" or the same as another header of its grid, and one cut at all when
// wholeHeaders; a lot number (a "PARTIJ" cell) or a footer total cut; the text of a usable tool-bar
// control that does not stand out from the bar (contrast ratio below 4.5).
QStringList windowFaults(QWidget &window, bool wholeHeaders);
