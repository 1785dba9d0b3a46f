#pragma once

#include "platform/ui/gridsnapshot.h"

#include <QString>

class QFileDialog;
class QWidget;

// Writes what a grid shows to an Excel 97-2003 file (all rows, group rows as they stand, the
// footer where shown). As displayed texts, or with nativeTypes as numbers, dates and Booleans
// where the columns say so. Success shows nothing; a failure is told to the user in a warning
// rather than passing unnoticed. Returns whether the file was written. Never raises.
bool ExportGridToXls(const GridSnapshot &grid, const QString &fileName, bool nativeTypes = false);

// The save dialog of the Excel exports, a child of Parent: ours rather than the desktop's, so
// that it looks the same everywhere, and it never asks about overwriting itself (SaveGridAsXls
// asks).
QFileDialog *NewXlsSaveDialog(QWidget *Parent);

// Asks with Dialog for an ".xls" file ("Excel bestanden"), then "Bestaand bestand overschrijven?"
// for a file that exists, then writes Grid as ExportGridToXls does. Cancelling either writes
// nothing. Returns whether the file was written.
bool SaveGridAsXls(QFileDialog *Dialog, const GridSnapshot &Grid, bool NativeTypes = false);
