/*
 * Prints a plain text through QTextDocument, which spreads it over pages by itself. printDirect
 * uses the default printer where one exists; otherwise it asks for a PDF file name and passes it
 * to printToPdf. Both paths share the print helper, which returns the number of pages, or 0 when
 * the printer ended in its error state.
 */
#include "platform/ui/printtext.h"

#include "platform/ui/printreport.h"

#include <QFileDialog>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>

namespace PrintText {

namespace {

int print(const QString &text, const QFont &font, QPrinter &printer)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text); // shown as it stands: no markup is read from it
    document.print(&printer);
    // Without a printer error the result is at least 1, even where the document reports no pages,
    // so an empty text still counts as printed.
    return printer.printerState() == QPrinter::Error ? 0 : std::max(1, document.pageCount());
}

} // namespace

bool printDirect(const QString &text, const QFont &font, const QString &jobName, QWidget *parent)
{
    if (PrintReport::hasPrinter()) {
        QPrinter printer(QPrinter::HighResolution); // the default printer
        printer.setDocName(jobName);
        return print(text, font, printer) > 0;
    }
    QString fileName = QFileDialog::getSaveFileName(parent, QStringLiteral("Afdrukken naar PDF"),
                                                    jobName + QStringLiteral(".pdf"),
                                                    QStringLiteral("PDF bestanden (*.pdf)"));
    if (fileName.isEmpty())
        return false;
    // A name returned without the extension gets it, so "brief" becomes "brief.pdf"; "Brief.PDF"
    // stays as it is.
    if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".pdf");
    return printToPdf(text, font, jobName, fileName) > 0;
}

int printToPdf(const QString &text, const QFont &font, const QString &jobName,
               const QString &fileName)
{
    // An empty name returns 0 at once, without creating a printer.
    if (fileName.isEmpty())
        return 0;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(jobName);
    return print(text, font, printer);
}

} // namespace PrintText
