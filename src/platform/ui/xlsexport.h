#pragma once

#include "platform/ui/gridsnapshot.h"

#include <QString>

namespace Xls {

struct ExportOptions
{
    // Write numbers, dates and Booleans as such in the columns whose nativeType says so; otherwise
    // every cell holds its display text.
    bool nativeTypes = false;
    bool footers = true; // the footer row, where the grid shows one
    QString sheetName;   // "Blad1" when empty
};

// Writes what the grid shows into an Excel 97-2003 workbook: a bold row of column captions, then
// every row of the snapshot in order (group rows as they stand, their text in the first column),
// then the footer. The file is replaced only when the whole workbook could be written.
// On failure returns false and, when error is given, a reason fit to show to the user.
bool exportGrid(const GridSnapshot &grid, const QString &fileName,
                const ExportOptions &options = {}, QString *error = nullptr);

// The workbook file's bytes, for exportGrid and for tests; empty when the grid does not fit into
// one worksheet (error tells why).
QByteArray workbookFile(const GridSnapshot &grid, const ExportOptions &options = {},
                        QString *error = nullptr);

} // namespace Xls
