#pragma once

#include "platform/ui/gridsnapshot.h"
#include "platform/ui/reportsettings.h"

#include <QString>

class QWidget;

// The print commands of a grid's report: preview, print with the printer dialog, print at once,
// and print to a PDF file. Where no printer exists, printing goes to a PDF file that the user
// names.
namespace PrintReport {

// Shows the report in a modal preview window from which the user prints.
void preview(const GridSnapshot &grid, const ReportSettings &settings, QWidget *parent = nullptr);

// Runs the printer dialog and prints; false when the user cancelled or printing failed.
bool printWithDialog(const GridSnapshot &grid, const ReportSettings &settings,
                     QWidget *parent = nullptr);

// Prints on the default printer without asking; false when printing failed or, without any
// printer, the user cancelled the choice of the PDF file.
bool printDirect(const GridSnapshot &grid, const ReportSettings &settings,
                 QWidget *parent = nullptr);

// Writes the report as a PDF file; returns the number of pages, 0 on failure (error tells why).
int printToPdf(const GridSnapshot &grid, const ReportSettings &settings, const QString &fileName,
               QString *error = nullptr);

// Whether the system offers any printer at all.
bool hasPrinter();

} // namespace PrintReport
