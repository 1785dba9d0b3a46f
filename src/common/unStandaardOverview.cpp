#include "common/unStandaardOverview.h"

#include "common/mainwindowlink.h"
#include "common/unWarningMessage.h"
#include "common/xlsgridexport.h"
#include "data/runlogged.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"
#include "platform/ui/printreport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QStyle>

TfrmStandardOverview::TfrmStandardOverview(QWidget *parent)
    : TfrmStandard(parent)
{
    buildControls();
    addCommands();
    FormCreate(); // binds the header to the main window
}

void TfrmStandardOverview::buildControls()
{
    cxGrid = new DataGrid(RzPanel1);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    RzPanel1->layout()->addWidget(cxGrid);

    // Ours rather than the desktop's, so that it looks the same everywhere and never asks about
    // overwriting itself: the window asks its own question.
    svDialog = new QFileDialog(this);
    svDialog->setObjectName(QStringLiteral("svDialog"));
    svDialog->setAcceptMode(QFileDialog::AcceptSave);
    svDialog->setFileMode(QFileDialog::AnyFile);
    svDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                         QFileDialog::HideNameFilterDetails);
}

void TfrmStandardOverview::addCommands()
{
    acPrint = addCommand(alKweker, nullptr,
                         {QStringLiteral("F2 : AFDRUKKEN"),
                          {QKeySequence(Qt::Key_F2)},
                          style()->standardIcon(QStyle::SP_FileDialogContentsView)},
                         this, &TfrmStandardOverview::acPrintExecute)
                  .action;
    acExport = addCommand(alKweker, nullptr,
                          {QStringLiteral("F3 : EXPORT EXCEL"),
                           {QKeySequence(Qt::Key_F3)},
                           style()->standardIcon(QStyle::SP_DialogSaveButton)},
                          this, &TfrmStandardOverview::acExportExecute)
                   .action;
    AddToolButton(acPrint);
    AddToolButton(acExport);
}

void TfrmStandardOverview::FormCreate()
{
    RunQuiet([&] {
        // The base's creation ran in its constructor.
        if (MainWindowLink *main = MainWindowLink::Instance()) {
            lblApplication->setText(main->ApplicationLine());
            SetUserLine(main->UserLine());
        }
    });
}

void TfrmStandardOverview::ConnectDataSource(Db::ClientDataSet *DataSet)
{
    cxGrid->setModel(nullptr);
    delete DataSource1;
    DataSource1 = nullptr;
    if (!DataSet)
        return;
    DataSource1 = new Db::DataSetModel(DataSet, this);
    linkGridToDataSet(cxGrid, DataSource1);
}

void TfrmStandardOverview::acPrintExecute()
{
    RunQuiet([&] { PrintReport::preview(cxGrid->snapshot(), dxComponentPrinter1Link1, this); });
}

void TfrmStandardOverview::acExportExecute()
{
    RunQuiet([&] {
        svDialog->setDefaultSuffix(QStringLiteral("xls"));
        svDialog->setNameFilter(QStringLiteral("Excel bestanden (*.xls)"));
        if (svDialog->exec() != QDialog::Accepted)
            return;
        const QString fileName = svDialog->selectedFiles().value(0);
        if (fileName.isEmpty())
            return;
        if (QFileInfo::exists(fileName) &&
            !ShowWarningMessage(
                QStringLiteral("Bestaand bestand overschrijven?\r\n\r\n") + fileName, true))
            return;
        // All rows as the grid shows them, as their displayed texts. A failure is told to the
        // user there: a buyer must know that no file was written.
        ExportGridToXls(cxGrid->snapshot(), fileName);
    });
}
