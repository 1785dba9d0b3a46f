/*
 * Builds a ReportDocument from a grid snapshot and its settings, and sends it through one of Qt's
 * print paths. The paths are a preview dialog, the printer dialog, direct printing through
 * PrintRun, or a PDF file. Each path sets up a high-resolution QPrinter through the document
 * before printing. The dialogs run modally while a FocusReturn object is alive for the whole
 * exec() call.
 */
#include "printreport.h"

#include "platform/ui/focusreturn.h"
#include "platform/ui/printrun.h"
#include "platform/ui/reportdocument.h"

#include <QAction>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QToolButton>

namespace PrintReport {

namespace {

QString previewTitle(const ReportDocument &doc)
{
    const QString name = doc.jobName();
    // With no job name the title is the base text alone; otherwise it is "base - job name".
    return name.isEmpty() ? QStringLiteral("Afdrukvoorbeeld")
                          : QStringLiteral("Afdrukvoorbeeld - %1").arg(name);
}

// The preview as a user without a mouse needs it: Ctrl+P prints, and Tab reaches every command
// of the tool bar, whose buttons Qt leaves out of the focus chain.
void makeUsableByKeys(QPrintPreviewDialog &dialog)
{
    // The print action is found by its text, translated in the dialog's own context, so the match
    // follows the application's translation. If no action matches, no shortcut is set.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    const auto actions = dialog.findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text() == print) {
            action->setShortcut(QKeySequence::Print);
            action->setShortcutContext(Qt::WindowShortcut);
        }
    }
    const auto bars = dialog.findChildren<QToolBar *>();
    for (QToolBar *bar : bars) {
        const auto buttons = bar->findChildren<QToolButton *>();
        for (QToolButton *button : buttons)
            button->setFocusPolicy(Qt::TabFocus);
    }
}

} // namespace

bool hasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void preview(const GridSnapshot &grid, const ReportSettings &settings, QWidget *parent)
{
    const ReportDocument doc(grid, settings);
    // Without a printer the preview's print command writes a PDF file that the user names.
    QPrinter printer(QPrinter::HighResolution);
    doc.setUpPrinter(&printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(previewTitle(doc));
    // The lambda holds doc by reference; doc is declared before the dialog in the same scope, so
    // it outlives every paintRequested the dialog sends during exec().
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter *target) { doc.print(target); });
    makeUsableByKeys(dialog);
    // The resize comes before maximising, so it sets the size the window returns to when it leaves
    // the maximised state.
    dialog.resize(1024, 768); // the size it returns to from maximised
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    const FocusReturn focusReturn;
    dialog.exec();
}

bool printWithDialog(const GridSnapshot &grid, const ReportSettings &settings, QWidget *parent)
{
    const ReportDocument doc(grid, settings);
    QPrinter printer(QPrinter::HighResolution);
    doc.setUpPrinter(&printer);
    QPrintDialog dialog(&printer, parent);
    const FocusReturn focusReturn;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Success means the document reported at least one printed page.
    return doc.print(&printer) > 0;
}

bool printDirect(const GridSnapshot &grid, const ReportSettings &settings, QWidget *parent)
{
    PrintRun run(parent);
    const bool printed = run.print(grid, settings);
    // finish() is evaluated first, so it runs even when print failed; printed && run.finish()
    // would skip it on failure.
    return run.finish() && printed;
}

int printToPdf(const GridSnapshot &grid, const ReportSettings &settings, const QString &fileName,
               QString *error)
{
    const ReportDocument doc(grid, settings);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    doc.setUpPrinter(&printer);
    // An empty file name prints nothing and takes the failure path, which writes the error text
    // when error is given.
    const int pages = fileName.isEmpty() ? 0 : doc.print(&printer);
    if (pages == 0 && error)
        *error = QStringLiteral("Het PDF-bestand %1 kan niet worden geschreven.").arg(fileName);
    return pages;
}

} // namespace PrintReport
