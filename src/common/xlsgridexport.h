#pragma once

#include "platform/ui/gridsnapshot.h"

#include <QString>

// Writes what a grid shows to an Excel 97-2003 file (all rows, group rows as they stand, the
// footer where shown). As displayed texts, or with nativeTypes as numbers, dates and Booleans
// where the columns say so. Success shows nothing; a failure is told to the user in a warning
// rather than passing unnoticed. Returns whether the file was written. Never raises.
bool ExportGridToXls(const GridSnapshot &grid, const QString &fileName, bool nativeTypes = false);
