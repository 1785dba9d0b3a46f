#include "tst_datasets_fixture.h"

#include "common/unStandaardOverview.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/panel.h"
#include "support/screenshot.h"

namespace {

GridColumn column(const QString &caption, const QString &field, int width)
{
    GridColumn c;
    c.caption = caption;
    c.fieldName = field;
    c.width = width;
    return c;
}

// An overview of the lots, as a derived window would set it up.
void showLots(TfrmStandardOverview &window, Db::ClientDataSet &lots)
{
    window.PNLTITLE->setCaption(QStringLiteral("PARTIJEN"));
    window.cxGrid->addColumn(column(QStringLiteral("PARTIJ"), QStringLiteral("splid"), 70));
    window.cxGrid->addColumn(
        column(QStringLiteral("CATALOGUS"), QStringLiteral("splcatalognumber"), 90));
    window.cxGrid->addColumn(
        column(QStringLiteral("CULTIVAR"), QStringLiteral("splcultivar"), 200));
    window.cxGrid->addColumn(column(QStringLiteral("MAAT"), QStringLiteral("splsize"), 60));
    window.cxGrid->addColumn(column(QStringLiteral("FUSTEN"), QStringLiteral("splboxes"), 70));
    window.cxGrid->addColumn(column(QStringLiteral("PRIJS"), QStringLiteral("splsaleprice"), 80));
    window.ConnectDataSource(&lots);
}

// The base overview over the demo catalogue: the grid shows the dataset's rows, and the grid's
// focused row and the dataset's current row follow each other.
TEST_F(DataSetsTest, OverviewWindowShowsTheLotsAndFollowsTheDataset)
{
    openUserData(m_buyer);
    Db::ClientDataSet &lots = m_buyer.module->tblSupplyFilteredKoper();
    ASSERT_GT(lots.recordCount(), 2);

    TfrmStandardOverview window;
    showLots(window, lots);
    EXPECT_EQ(window.cxGrid->dataRowCount(), lots.recordCount());

    ASSERT_TRUE(window.cxGrid->setFocusedSourceRow(1));
    EXPECT_EQ(lots.recNo(), 1);
    lots.last();
    EXPECT_EQ(window.cxGrid->focusedSourceRow(), lots.recordCount() - 1);
    EXPECT_EQ(window.cxGrid->displayText(lots.recNo(), 0), lots.fieldByName(u"splid").asString());

    window.ConnectDataSource(nullptr);
    EXPECT_EQ(window.cxGrid->dataRowCount(), 0);
}

TEST_F(DataSetsTest, OverviewWindowScreenshot)
{
    openUserData(m_buyer);
    TfrmStandardOverview window;
    showLots(window, m_buyer.module->tblSupplyFilteredKoper());
    window.SetMonitorQuery([] { return QList<QSize>{}; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("overview")));
    window.ConnectDataSource(nullptr);
}

} // namespace
