/*
 * Tests for the standard edit dialog: which keys close it and set its OK flag, and how
 * double-clicks on the title panel switch the window between fixed, sizeable and full-screen. Each
 * key case builds a fresh dialog and drives it from inside its own modal loop.
 */
#include "common/unEditStandard.h"

#include "support/modalwindow.h"

#include "platform/ui/actionbutton.h"
#include "platform/ui/panel.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(EditStandard, KeysSetTheOKFlagAndClose)
{
    struct Case
    {
        Qt::Key key;
        bool closes;
        bool ok;
    };
    // F2 closes with the OK flag set, F12 and Escape close without it, and Return leaves the
    // dialog open with the flag still clear.
    const Case cases[] = {{Qt::Key_F2, true, true},
                          {Qt::Key_F12, true, false},
                          {Qt::Key_Escape, true, false},
                          {Qt::Key_Return, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        TfrmEditStandard dialog;
        EXPECT_FALSE(dialog.OKFlag());
        EXPECT_EQ(dialog.btnOk->text(), "F2 : OK");
        EXPECT_EQ(dialog.btnCancel->text(), "F12 : ANNULEER");
        bool stillOpen = false;
        // Runs once the dialog is shown modally; if the key left it open, the cancel action closes
        // it so that exec returns and the loop moves on.
        const WhenShown<TfrmEditStandard> onDialog([&](TfrmEditStandard &d) {
            EXPECT_EQ(d.size(), TfrmEditStandard::kSize);
            QTest::keyClick(&d, c.key);
            stillOpen = d.isVisible();
            if (stillOpen)
                d.acCancel->trigger();
        });
        dialog.exec();
        EXPECT_EQ(stillOpen, !c.closes);
        EXPECT_EQ(dialog.OKFlag(), c.ok);
    }
}

TEST(EditStandard, TitleDoubleClicksMakeItSizeableThenFullScreenAndTheContentFollows)
{
    TfrmEditStandard dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.pnlMain->geometry(), dialog.contentRect());

    // The first double-click gives the window a frame with min/max buttons but does not maximize
    // it; the second drops the frame again and maximizes.
    QTest::mouseDClick(dialog.pnlTitle, Qt::LeftButton);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_FALSE(dialog.isMaximized());

    QTest::mouseDClick(dialog.pnlTitle, Qt::LeftButton);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(dialog.isMaximized());

    dialog.resize(900, 700);
    // The title panel ends up two pixels narrower than the 900-wide window, and the main panel
    // still fills the content rectangle.
    EXPECT_EQ(dialog.pnlTitle->width(), 898);
    EXPECT_EQ(dialog.pnlMain->geometry(), dialog.contentRect());
}

} // namespace
