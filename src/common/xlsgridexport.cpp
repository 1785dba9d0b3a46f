/*
 * Exports a grid to an .xls file. The save dialog picks the name, an overwrite question guards an
 * existing file, and any failure shows as a warning and gives false.
 */
#include "common/xlsgridexport.h"

#include "common/unWarningMessage.h"
#include "platform/ui/focusreturn.h"
#include "platform/ui/xlsexport.h"

#include <QFileDialog>
#include <QFileInfo>

bool ExportGridToXls(const GridSnapshot &grid, const QString &fileName, bool nativeTypes)
{
    // Stays empty on an unknown exception; the warning then shows only its general line.
    QString error;
    try {
        Xls::ExportOptions options;
        options.nativeTypes = nativeTypes;
        // On failure the exporter may fill error, and that text goes into the warning.
        if (Xls::exportGrid(grid, fileName, options, &error))
            return true;
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error.clear();
    }
    ShowWarningMessage(QStringLiteral("Export naar Excel mislukt!\r\n\r\n") + error, false);
    return false;
}

QFileDialog *NewXlsSaveDialog(QWidget *Parent)
{
    // The dialog is parented to Parent, so it is deleted with that widget.
    auto *dialog = new QFileDialog(Parent);
    dialog->setObjectName(QStringLiteral("svDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // DontConfirmOverwrite prevents a second overwrite question; SaveGridAsXls asks its own.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                       QFileDialog::HideNameFilterDetails);
    return dialog;
}

bool SaveGridAsXls(QFileDialog *Dialog, const GridSnapshot &Grid, bool NativeTypes)
{
    // A name typed without an extension gets ".xls" added.
    Dialog->setDefaultSuffix(QStringLiteral("xls"));
    Dialog->setNameFilter(QStringLiteral("Excel bestanden (*.xls)"));
    const FocusReturn focusReturn;
    if (Dialog->exec() != QDialog::Accepted)
        return false;
    // value(0) gives an empty string when nothing was selected, which the next check turns into
    // false.
    const QString fileName = Dialog->selectedFiles().value(0);
    if (fileName.isEmpty())
        return false;
    // Answering cancel to the overwrite question writes nothing.
    if (QFileInfo::exists(fileName) &&
        !ShowWarningMessage(QStringLiteral("Bestaand bestand overschrijven?\r\n\r\n") + fileName,
                            true))
        return false;
    // A failure is told to the user there: a buyer must know that no file was written.
    return ExportGridToXls(Grid, fileName, NativeTypes);
}
