#pragma once

#include "common/unStandard.h"
#include "platform/ui/reportsettings.h"

class DataGrid;
class QFileDialog;

namespace Db {
class ClientDataSet;
class DataSetModel;
} // namespace Db

// The base of the overview windows that show one read-only grid of whole rows and can print it
// (F2, a preview from which the user prints) and export it to an Excel file (F3). The derived
// window defines the grid's columns, connects the grid to its dataset (ConnectDataSource) and
// sets the report title in dxComponentPrinter1Link1.
class TfrmStandardOverview : public TfrmStandard
{
    Q_OBJECT

public:
    explicit TfrmStandardOverview(QWidget *parent = nullptr);

    // Shows DataSet's rows in the grid; the grid's focused row and the dataset's current row
    // follow each other. nullptr disconnects.
    void ConnectDataSource(Db::ClientDataSet *DataSet);

    // The preview of the grid's report; a window that titles each print sets its title first.
    virtual void acPrintExecute();
    void acExportExecute();

    // The grid is its own table view (cxGridDBTableView1 of the design).
    DataGrid *cxGrid = nullptr;
    Db::DataSetModel *DataSource1 = nullptr; // owned by the window; nullptr until connected
    // The grid's report: landscape Letter, margins 12.7 mm, header and footer 6.35 mm, title in
    // Arial 16 px bold, body in Arial 11 px, page texts in Tahoma 11 px, columns fitted to the
    // page width, no footers. The derived window sets its title.
    ReportSettings dxComponentPrinter1Link1;
    QFileDialog *svDialog = nullptr;
    Action *acPrint = nullptr;
    Action *acExport = nullptr;

protected:
    void FormCreate();

private:
    void buildControls();
    void addCommands();
};
