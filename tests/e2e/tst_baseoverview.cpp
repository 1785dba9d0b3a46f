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

// The base overview over the demo catalogue: the grid shows the dataset's rows, and the grid's
// focused row and the dataset's current row follow each other.
TEST_F(DataSetsTest, OverviewWindowShowsTheLotsAndFollowsTheDataset)
{
    openUserData(m_buyer);
    Db::ClientDataSet &lots = m_buyer.module->tblSupplyFilteredKoper();
    ASSERT_GT(lots.recordCount(), 2);

    TfrmStandardOverview window;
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
    EXPECT_EQ(window.cxGrid->dataRowCount(), lots.recordCount());

    ASSERT_TRUE(window.cxGrid->setFocusedSourceRow(1));
    EXPECT_EQ(lots.recNo(), 1);
    lots.last();
    EXPECT_EQ(window.cxGrid->focusedSourceRow(), lots.recordCount() - 1);
    EXPECT_EQ(window.cxGrid->displayText(lots.recNo(), 0), lots.fieldByName(u"splid").asString());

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
