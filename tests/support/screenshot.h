#pragma once

#include <QString>

class QWidget;

// Screenshots are for looking at, not for asserting on. A test whose name holds "Screenshot" runs
// only under the ctest label "screenshot", which the default run leaves out (docs/tests.md).
//
// Writes `widget` as `name`.png into $BRINTAL_SCREENSHOTS, else into "screenshots" below the
// current folder, prints where, and tells whether the file was written.
bool saveScreenshot(QWidget &widget, const QString &name);
