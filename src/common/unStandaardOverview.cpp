/*
 * Adds a grid and two commands to the standard window. The grid fills the content panel; F2
 * previews a report of the grid's rows, and F3 saves them as an Excel file through a file dialog
 * made here. The base constructor has already built the header, toolbar and close command, so the
 * print and export buttons go in before the close button.
 */
#include "common/unStandaardOverview.h"

#include "common/mainwindowlink.h"
#include "common/xlsgridexport.h"
#include "data/runlogged.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"
#include "platform/ui/printreport.h"

#include <QLabel>
#include <QLayout>
#include <QStyle>

TfrmStandardOverview::TfrmStandardOverview(QWidget *parent)
    : TfrmStandard(parent)
{
    buildControls();
    addCommands();
    RunQuiet([this] { FormCreate(); }); // binds the header to the main window
}

void TfrmStandardOverview::buildControls()
{
    cxGrid = new DataGrid(RzPanel1);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    RzPanel1->layout()->addWidget(cxGrid);

    svDialog = NewXlsSaveDialog(this);
}

void TfrmStandardOverview::addCommands()
{
    // Created without a toolbar; AddToolButton below places each button before the close button.
    acPrint = addCommand(alKweker, nullptr,
                         {QStringLiteral("F2 : AFDRUKKEN"),
                          {QKeySequence(Qt::Key_F2)},
                          style()->standardIcon(QStyle::SP_FileDialogContentsView)},
                         this, QuietHandler(this, &TfrmStandardOverview::acPrintExecute));
    acExport = addCommand(alKweker, nullptr,
                          {QStringLiteral("F3 : EXPORT EXCEL"),
                           {QKeySequence(Qt::Key_F3)},
                           style()->standardIcon(QStyle::SP_DialogSaveButton)},
                          this, &TfrmStandardOverview::acExportExecute);
    AddToolButton(acPrint);
    AddToolButton(acExport);
}

void TfrmStandardOverview::FormCreate()
{
    // The base's creation ran in its constructor.
    if (MainWindowLink *main = MainWindowLink::Instance()) {
        lblApplication->setText(main->ApplicationLine());
        SetUserLineFromSession();
    }
}

void TfrmStandardOverview::ConnectDataSource(Db::ClientDataSet *DataSet)
{
    // The grid lets go of its model before the model is deleted, so it never holds a deleted one.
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
    // Previews a snapshot of the grid's rows with the report settings the derived window set.
    PrintReport::preview(cxGrid->snapshot(), dxComponentPrinter1Link1, this);
}

void TfrmStandardOverview::acExportExecute()
{
    // All rows as the grid shows them, as their displayed texts.
    RunQuiet([&] { SaveGridAsXls(svDialog, cxGrid->snapshot()); });
}
