#include "tst_datasets_fixture.h"

#include "common/unStandaardOverview.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/panel.h"

#include <QDir>

namespace {

GridColumn column(const QString &caption, const QString &field, int width)
{
    GridColumn c;
    c.caption = caption;
    c.fieldName = field;
    c.width = width;
    return c;
}

// The base overview over the demo buyer's bids: the grid shows the dataset's rows, and the grid's
// focused row and the dataset's current row follow each other.
TEST_F(DataSetsTest, OverviewWindowShowsTheBuyersBidsAndFollowsTheDataset)
{
    openUserData(m_buyer);
    Db::ClientDataSet &bids = m_buyer.module->tblBidsFilteredKoper();
    ASSERT_GT(bids.recordCount(), 1);

    TfrmStandardOverview window;
    window.PNLTITLE->setCaption(QStringLiteral("BIEDINGEN"));
    window.cxGrid->addColumn(column(QStringLiteral("BOD"), QStringLiteral("bidid"), 70));
    window.cxGrid->addColumn(column(QStringLiteral("PARTIJ"), QStringLiteral("bidsupplyid"), 70));
    window.cxGrid->addColumn(column(QStringLiteral("AANTAL"), QStringLiteral("bidamount"), 70));
    window.cxGrid->addColumn(column(QStringLiteral("PRIJS"), QStringLiteral("bidprice"), 80));
    window.cxGrid->addColumn(
        column(QStringLiteral("AFLEVERADRES"), QStringLiteral("biddeliveryaddress"), 160));
    window.cxGrid->addColumn(column(QStringLiteral("DATUM"), QStringLiteral("bidDateTime"), 140));
    window.ConnectDataSource(&bids);
    EXPECT_EQ(window.cxGrid->dataRowCount(), bids.recordCount());

    ASSERT_TRUE(window.cxGrid->setFocusedSourceRow(1));
    EXPECT_EQ(bids.recNo(), 1);
    bids.first();
    EXPECT_EQ(window.cxGrid->focusedSourceRow(), 0);
    EXPECT_EQ(window.cxGrid->displayText(0, 0), bids.fieldByName(u"bidid").asString());

    const QString shots = qEnvironmentVariable("BRINTAL_SHOT_DIR");
    if (!shots.isEmpty()) {
        window.SetMonitorQuery([] { return QList<QSize>{}; });
        window.show();
        QTest::qWait(50);
        window.grab().save(QDir(shots).filePath(QStringLiteral("overview.png")));
    }

    window.ConnectDataSource(nullptr);
    EXPECT_EQ(window.cxGrid->dataRowCount(), 0);
}

} // namespace
