/*
 * Defines a maximized modal window that lists the rows of the client module's filtered supply
 * dataset in a two-column grid and re-reads them on F5. The constructor builds the grid, then adds
 * the refresh command, then binds the grid to the data.
 */
#include "e2e/unLotList.h"

#include "common/loggedcommand.h"
#include "common/openwindow.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"

#include <QLayout>

TfrmLotList::TfrmLotList(QWidget *parent)
    : TfrmStandard(parent)
{
    buildControls();
    addCommands();
    bindData();
}

void TfrmLotList::buildControls()
{
    setWindowTitle(QStringLiteral("PARTIJEN"));
    PNLTITLE->setCaption(QStringLiteral("PARTIJEN"));
    // The grid must exist before bindData links it.
    grdLots = new DataGrid(RzPanel1);
    addGridColumns(grdLots, {
                                {QStringLiteral("KAVEL"), QStringLiteral("splcatalognumber"), 70},
                                {QStringLiteral("CULTIVAR"), QStringLiteral("cultivarname"), 200},
                            });
    StyleGrid(grdLots, GridLook::Blue);
    RzPanel1->layout()->addWidget(grdLots);
}

void TfrmLotList::addCommands()
{
    // The command runs acRefreshExecute and logs any failure under the given name.
    acRefresh = addCommand(alKweker, nullptr, {QStringLiteral("F5 : VERVERSEN"), {Qt::Key_F5}, {}},
                           QStringLiteral("TfrmLotList.acRefreshExecute"), this,
                           &TfrmLotList::acRefreshExecute);
    AddToolButton(acRefresh);
}

void TfrmLotList::bindData()
{
    // Reads the global dmXBQClient, so it must be set before the window is built. The model is a
    // child of the window and is freed with it.
    m_model = new Db::DataSetModel(&dmXBQClient->tblSupplyFilteredKoper(), this);
    linkGridToDataSet(grdLots, m_model);
}

void TfrmLotList::acRefreshExecute()
{
    // Only the body: the command runs it under the guard, a failure logged under its name.
    dmXBQClient->tblSupplyFilteredKoper().refresh();
}

bool ShowLotList()
{
    return OpenModal<TfrmLotList>(QStringLiteral("ShowLotList"), OpenAs::Maximized);
}
