#include "tst_datasets_fixture.h"

#include "e2e/unLotList.h"

#include "platform/ui/actionlist.h"
#include "platform/ui/datagrid.h"
#include "support/modalwindow.h"

#include <QTest>

// The worked example of docs/windows.md, a window on the base window: its commands stand after
// the base's close command, it lists the server's lots, F5 reads them again and F12 closes it.
TEST_F(DataSetsTest, WorkedExampleListsTheLotsRefreshesAndCloses)
{
    openUserData(m_buyer);
    dmXBQClient = m_buyer.module.get();
    Db::ClientDataSet &lots = m_buyer.module->tblSupplyFilteredKoper();
    ASSERT_GT(lots.recordCount(), 0);
    QSignalSpy reloaded(&lots, &Db::ClientDataSet::dataReset);
    bool shown = false;
    const WhenShown<TfrmLotList> onWindow([&](TfrmLotList &window) {
        shown = true;
        EXPECT_EQ(window.alKweker->actions().value(0), window.acClose);
        EXPECT_EQ(window.alKweker->actions().value(1), window.acRefresh);
        EXPECT_EQ(window.grdLots->dataRowCount(), lots.recordCount());
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F5);
        EXPECT_GE(reloaded.count(), 1);
        EXPECT_EQ(window.grdLots->dataRowCount(), lots.recordCount());
        QTest::keyClick(&window, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowLotList());
    EXPECT_TRUE(shown);
    dmXBQClient = nullptr;
}
