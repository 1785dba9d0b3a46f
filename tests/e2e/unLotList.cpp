#include "e2e/unLotList.h"

#include "common/openwindow.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/command.h"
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
    acRefresh = addCommand(alKweker, nullptr, {QStringLiteral("F5 : VERVERSEN"), {Qt::Key_F5}, {}},
                           this, &TfrmLotList::acRefreshExecute);
    AddToolButton(acRefresh);
}

void TfrmLotList::bindData()
{
    m_model = new Db::DataSetModel(&dmXBQClient->tblSupplyFilteredKoper(), this);
    linkGridToDataSet(grdLots, m_model);
}

void TfrmLotList::acRefreshExecute()
{
    RefreshDataSet(&dmXBQClient->tblSupplyFilteredKoper()); // logs its own failure
}

bool ShowLotList()
{
    return OpenModal<TfrmLotList>(QStringLiteral("ShowLotList"), OpenAs::Maximized);
}
