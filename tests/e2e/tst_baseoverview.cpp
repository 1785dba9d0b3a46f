/*
 * Checks the standard overview window against the demo buyer's catalogue and bids from the dataset
 * fixture. showLots gives the window a title and six grid columns, each bound to a dataset field
 * by name, then connects the dataset. The grid then reports the dataset's row count, and its
 * focused row and the dataset's current row follow each other both ways. A second test builds the
 * main window with a buyer set as the logged-in user and a match time, then saves a picture of a
 * bids overview.
 */
#include "tst_datasets_fixture.h"

#include "app/unMain.h"
#include "common/unStandaardOverview.h"
#include "data/unConstants.h"
#include "data/unUser.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/panel.h"
#include "support/screenshot.h"

namespace {

GridColumn column(const QString &caption, const QString &field, int width)
{
    // Caption is the header text and fieldName the field looked up in the connected dataset.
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

    // Focusing grid source row 1 moves the dataset to recNo 1, so both count rows from the same
    // base here.
    ASSERT_TRUE(window.cxGrid->setFocusedSourceRow(1));
    EXPECT_EQ(lots.recNo(), 1);
    // The other way round: moving the dataset to its last record moves the grid's focus to row
    // recordCount - 1.
    lots.last();
    EXPECT_EQ(window.cxGrid->focusedSourceRow(), lots.recordCount() - 1);
    // Column 0 is bound to splid, so its text in the current row must equal that field's value.
    EXPECT_EQ(window.cxGrid->displayText(lots.recNo(), 0), lots.fieldByName(u"splid").asString());

    // Disconnecting empties the grid, leaving no rows behind.
    window.ConnectDataSource(nullptr);
    EXPECT_EQ(window.cxGrid->dataRowCount(), 0);
}

// The demo buyer's bids as an overview window shows them under the main window's header.
TEST_F(DataSetsTest, OverviewWindowScreenshot)
{
    openUserData(m_buyer);
    Db::ClientDataSet &bids = m_buyer.module->tblBidsFilteredKoper();
    ASSERT_GT(bids.recordCount(), 0);
    // The main window reaches the data module through this global, so it is set before TfrmMain is
    // built and cleared after the window is gone.
    dmXBQClient = m_buyer.module.get();
    TfrmMain main;
    auto user = std::make_unique<TUser>();
    user->SetUserLevel(LevelBuyer);
    user->SetUserInitials(QStringLiteral("BDV"));
    user->SetUserName(QStringLiteral("BLOEMBOLLENHANDEL DE VRIES"));
    dmXBQClient->Session().SetLoggedInUser(std::move(user));
    main.ShowUserCaption();
    const Rtl::DateTime now = Rtl::DateTime::now();
    // 75.0 / 1440.0 is 75 minutes as a fraction of a day, so the next match lies 75 minutes after
    // now.
    main.MatchTimeReceived(nullptr, 0, now, Rtl::DateTime::fromDays(now.days + 75.0 / 1440.0), 0);
    {
        TfrmStandardOverview window;
        window.PNLTITLE->setCaption(QStringLiteral("BIEDINGEN"));
        window.cxGrid->addColumn(column(QStringLiteral("PARTIJ"), QStringLiteral("splid"), 70));
        window.cxGrid->addColumn(
            column(QStringLiteral("CULTIVAR"), QStringLiteral("cultivarname"), 220));
        window.cxGrid->addColumn(column(QStringLiteral("MAAT"), QStringLiteral("sizename"), 70));
        window.cxGrid->addColumn(column(QStringLiteral("FUSTEN"), QStringLiteral("bidamount"), 70));
        window.cxGrid->addColumn(column(QStringLiteral("PRIJS"), QStringLiteral("bidprice"), 80));
        window.cxGrid->addColumn(column(QStringLiteral("REDEN"), QStringLiteral("bidreason"), 300));
        window.ConnectDataSource(&bids);
        window.SetMonitorQuery([] { return QList<QSize>{}; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(saveScreenshot(window, QStringLiteral("overview")));
        // The dataset is detached before the window goes out of scope at the end of the block.
        window.ConnectDataSource(nullptr);
    }
    dmXBQClient = nullptr;
}

} // namespace
