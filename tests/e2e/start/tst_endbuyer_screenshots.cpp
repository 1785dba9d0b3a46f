#include "e2e/start/tst_endbuyer_fixture.h"

#include "platform/ui/panel.h"
#include "support/screenshot.h"

// The end-buyer dialog over the demo commissionair's end buyers, as it opens on the selected one
// and with both search fields filled, and the main window's header naming the chosen end buyer.
TEST_F(EndBuyerTest, EndBuyerDialogScreenshot)
{
    writeSettings("[Koper]\r\neindgebruiker=5\r\n");
    startAs("commissionair");
    showMain();
    pressF8([](TfrmEindGebruikers &dialog) {
        QTest::qWait(50);
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("endbuyer-dialog")));
        QTest::keyClicks(dialog.edName, QStringLiteral("flora"));
        dialog.edSubNr->setFocus();
        QTest::keyClicks(dialog.edSubNr, QStringLiteral("4"));
        QTest::qWait(50);
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("endbuyer-dialog-filtered")));
        cancel(dialog);
    });
    QTest::qWait(50);
    EXPECT_TRUE(saveScreenshot(*main().pnlHeader, QStringLiteral("endbuyer-header")));
}
