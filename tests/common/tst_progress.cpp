/*
 * Tests ShowProgress and frmProgress, which open, update and close a single progress window. A
 * window exists only while the position is below a positive maximum; later calls update the same
 * window in place, and a call that breaks that rule closes it. The window is a frameless,
 * always-on-top, centred bar that stays hidden while a file dialog waits for the user.
 */
#include "common/unProgress.h"

#include "platform/ui/panel.h"
#include "platform/ui/progressbar.h"
#include "support/modalwindow.h"
#include "support/screenshot.h"

#include <QFileDialog>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ProgressTest : public ::testing::Test
{
protected:
    // Position equal to the maximum closes any window a test left open, so each test starts
    // without one.
    void TearDown() override { ShowProgress(1, 1, QString()); }
};

} // namespace

TEST_F(ProgressTest, OpensUpdatesAndClosesByPositionAndMaximum)
{
    ShowProgress(11, 0, QStringLiteral("APPLICATIE WORDT OPGESTART..."));
    TfrmProgress *window = frmProgress();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pnlTitle->caption(), "APPLICATIE WORDT OPGESTART...");
    EXPECT_EQ(window->pbProgress->totalParts(), 11);
    EXPECT_EQ(window->pbProgress->partsComplete(), 0);

    ShowProgress(11, 6, QStringLiteral("GEGEVENS LADEN"));
    EXPECT_EQ(frmProgress(), window);
    EXPECT_EQ(window->pnlTitle->caption(), "GEGEVENS LADEN");
    EXPECT_EQ(window->pbProgress->partsComplete(), 6);
    // 6 of 11 parts is 54.5 percent, shown as 55.
    EXPECT_EQ(window->pbProgress->percent(), 55);

    // Reaching the maximum closes the window, so frmProgress reports none.
    ShowProgress(11, 11, QString());
    EXPECT_EQ(frmProgress(), nullptr);
}

TEST_F(ProgressTest, ShowsNothingUnlessThePositionIsBelowAPositiveMaximum)
{
    struct Case
    {
        int max;
        int position;
    };
    // Each pair breaks the rule: the position is at or above the maximum, or the maximum is zero
    // or below.
    const Case cases[] = {{5, 5}, {5, 6}, {0, 0}, {0, -1}, {-5, -10}, {-1, 0}};
    for (const Case &c : cases) {
        ShowProgress(c.max, c.position, QStringLiteral("x"));
        EXPECT_EQ(frmProgress(), nullptr) << c.max << "/" << c.position;
    }
    // The same calls close an open window.
    for (const Case &c : cases) {
        ShowProgress(10, 1, QStringLiteral("x"));
        ASSERT_NE(frmProgress(), nullptr);
        ShowProgress(c.max, c.position, QStringLiteral("x"));
        EXPECT_EQ(frmProgress(), nullptr) << c.max << "/" << c.position;
    }
}

TEST_F(ProgressTest, ANegativePositionShowsAnEmptyBar)
{
    // A negative position below the maximum still opens the window but clamps the bar to zero
    // parts.
    ShowProgress(10, -3, QStringLiteral("x"));
    ASSERT_NE(frmProgress(), nullptr);
    EXPECT_EQ(frmProgress()->pbProgress->partsComplete(), 0);
}

TEST_F(ProgressTest, BorderlessOnTopAndCentred)
{
    ShowProgress(3, 1, QStringLiteral("x"));
    TfrmProgress *window = frmProgress();
    ASSERT_NE(window, nullptr);
    // 66 pixels tall is the 44-pixel title panel over the 22-pixel bar panel.
    EXPECT_EQ(window->size(), QSize(543, 66));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
    const QRect screen = window->screen()->geometry();
    // One pixel of slack allows for halving an odd difference in size.
    EXPECT_LE(qAbs(window->geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(qAbs(window->geometry().center().y() - screen.center().y()), 1);
    EXPECT_EQ(window->pnlTitle->height(), 44);
    EXPECT_EQ(window->pnlProgress->height(), 22);
}

TEST_F(ProgressTest, Screenshot)
{
    ShowProgress(11, 6, QStringLiteral("APPLICATIE WORDT OPGESTART..."));
    ASSERT_NE(frmProgress(), nullptr);
    EXPECT_TRUE(saveScreenshot(*frmProgress(), QStringLiteral("progress")));
}

TEST_F(ProgressTest, StepsAsideWhileADialogWaitsForTheUser)
{
    ShowProgress(3, 1, QStringLiteral("OPVRAGEN DAGSTAAT : A"));
    TfrmProgress *window = frmProgress();
    ASSERT_NE(window, nullptr);
    bool visibleOverDialog = true;
    // The update during the dialog changes the bar but leaves the window hidden; once the dialog
    // closes, the same window shows again with two parts done.
    const WhenShown<QFileDialog> onDialog([&](QFileDialog &dialog) {
        // An update of the work while the user chooses does not bring it back on top.
        ShowProgress(3, 2, QStringLiteral("OPVRAGEN DAGSTAAT : B"));
        visibleOverDialog = window->isVisible();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QFileDialog::getSaveFileName(nullptr, QStringLiteral("Afdrukken naar PDF"),
                                 QStringLiteral("afdruk.pdf"),
                                 QStringLiteral("PDF bestanden (*.pdf)"));
    EXPECT_FALSE(visibleOverDialog);
    ASSERT_EQ(frmProgress(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pbProgress->partsComplete(), 2);
}
