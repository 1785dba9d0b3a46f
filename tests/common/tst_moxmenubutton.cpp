/*
 * Tests the menu button's hover ring, its response to mouse presses and its styling when enabled
 * or disabled for the user. The fixture shows a 400 by 120 window holding one 353 by 49 button
 * with an F1 shortcut and a CATALOGUS title, wired to a QAction whose triggers are counted in
 * runs. Its pointer helpers move into the title panel, into the shortcut panel, or to the free
 * margin below the button.
 */
#include "common/unMoxMenuButton.h"

#include "platform/rtl/colors.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds expected colours from Windows colour numbers through Rtl::windowsColor.
QColor color(int number)
{
    return Rtl::windowsColor(number);
}

const QColor PageColor = color(16119543);
const QColor SelectionBlue = color(16749459);
const QColor NearWhite = color(16317178);
const QColor Red = color(255);
const QColor Grey = color(8421504);

// A shown window with one menu button of the main window's size, and a free margin below it
// for the pointer to leave to.
class MenuButtonWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 120);
        m_window->setMouseTracking(true);
        button = new TMoxMenuButton(m_window.get());
        button->setGeometry(10, 10, 353, 49);
        button->SetCaptionShortCut(QStringLiteral("F1"));
        button->SetCaptionTitle(QStringLiteral("CATALOGUS"));
        command = new QAction(m_window.get());
        QObject::connect(command, &QAction::triggered, [this] { ++runs; });
        button->SetActionMenuButton(command);
        m_window->show();
        // Waits until the window is on screen, so pointer moves and grabs act on a painted window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void pointAtTitle() { QTest::mouseMove(button->titlePanel(), QPoint(100, 20)); }
    void pointAtShortCut() { QTest::mouseMove(button->shortCutPanel(), QPoint(10, 20)); }
    // (200, 100) lies below the button, which ends at y 59, and inside the window's 120-pixel
    // height.
    void pointOutside() { QTest::mouseMove(m_window.get(), QPoint(200, 100)); }

    // The ring as drawn: a pixel in the middle of the top band.
    QColor drawnRing() const { return button->grab().toImage().pixelColor(170, 1); }

    std::unique_ptr<QWidget> m_window;
    TMoxMenuButton *button = nullptr;
    QAction *command = nullptr;
    int runs = 0;
};

} // namespace

TEST_F(MenuButtonWindow, HoverRingShowsWhileThePointerIsOverAndGoesOnLeave)
{
    EXPECT_EQ(button->ringColor(), PageColor); // never visited: the ring blends into the page
    EXPECT_EQ(drawnRing(), PageColor);

    pointAtTitle();
    EXPECT_EQ(button->ringColor(), SelectionBlue);
    EXPECT_EQ(drawnRing(), SelectionBlue);
    pointAtShortCut();
    EXPECT_EQ(button->ringColor(), SelectionBlue);

    // After a visit the ring turns near-white on leave instead of returning to the page colour it
    // started with.
    pointOutside();
    EXPECT_EQ(button->ringColor(), NearWhite);
    EXPECT_EQ(drawnRing(), NearWhite);
}

TEST_F(MenuButtonWindow, RingIsRedOverAButtonThatCannotBeUsed)
{
    // A button disabled for the user rings red on hover, and so does an enabled button whose title
    // is empty.
    button->SetEnabledForUser(false);
    pointAtTitle();
    EXPECT_EQ(button->ringColor(), Red);
    pointOutside();

    button->SetEnabledForUser(true);
    button->SetCaptionTitle(QString()); // an empty slot of the menu
    pointAtShortCut();
    EXPECT_EQ(button->ringColor(), Red);
}

TEST_F(MenuButtonWindow, ALeftPressRunsTheCommandAtOnceOtherPressesDoNothing)
{
    QTest::mousePress(button->titlePanel(), Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(runs, 1) << "runs on the press, before the release";
    QTest::mouseRelease(button->titlePanel(), Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(runs, 1);
    QTest::mouseClick(button->shortCutPanel(), Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(runs, 2);

    // Right and middle clicks on the title run nothing.
    QTest::mouseClick(button->titlePanel(), Qt::RightButton, {}, QPoint(100, 20));
    QTest::mouseClick(button->titlePanel(), Qt::MiddleButton, {}, QPoint(100, 20));
    EXPECT_EQ(runs, 2);

    // Disabled for the user, a left click on either panel runs nothing.
    button->SetEnabledForUser(false);
    QTest::mouseClick(button->titlePanel(), Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseClick(button->shortCutPanel(), Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(runs, 2);
}

TEST_F(MenuButtonWindow, ACommandThatIsGoneLeavesAButtonThatDoesNothing)
{
    // Once the counted action is deleted, a click no longer reaches the counting handler.
    delete command;
    ASSERT_NE(button->ActionMenuButton(), nullptr); // its own command without a handler
    QTest::mouseClick(button->titlePanel(), Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(runs, 0);
}

TEST(MenuButton, EnablingForTheUserRestylesTextsAndPutsTheRingColoursBack)
{
    TMoxMenuButton button;
    button.SetCaptionTitle(QStringLiteral("BIEDINGEN OVERZICHT"));
    EXPECT_TRUE(button.EnabledForUser());
    // The default ring is two pixels wide with no outer frame, and the button and shortcut panel
    // share one border colour.
    EXPECT_EQ(button.ringWidth(), 2);
    EXPECT_FALSE(button.outerFrame());
    EXPECT_EQ(button.borderColor(), color(5460819));
    EXPECT_EQ(button.shortCutPanel()->borderColor(), color(5460819));
    EXPECT_EQ(button.shortCutPanel()->width(), TMoxMenuButton::ShortCutWidth);
    EXPECT_EQ(button.shortCutPanel()->color(), color(16777215));
    EXPECT_EQ(button.titlePanel()->captionColor(), QColor(Qt::black));
    EXPECT_TRUE(button.titlePanel()->font().bold());
    EXPECT_EQ(button.titlePanel()->font().pointSize(), 10);

    // Custom colours are set first, so the checks below show that disabling greys both captions
    // and puts back the selection blue, near-white and page colours instead of keeping green and
    // yellow.
    button.SetBorderSelectionColor(Qt::green);
    button.SetBorderDeselectColor(Qt::yellow);
    button.setRingColor(Qt::green);
    button.SetEnabledForUser(false);
    EXPECT_EQ(button.titlePanel()->captionColor(), Grey);
    EXPECT_EQ(button.shortCutPanel()->captionColor(), Grey);
    EXPECT_EQ(button.shortCutPanel()->color(), color(16777215)); // panel colours stay
    EXPECT_EQ(button.BorderSelectionColor(), SelectionBlue);
    EXPECT_EQ(button.BorderDeselectColor(), NearWhite);
    EXPECT_EQ(button.ringColor(), PageColor);
}
