/*
 * Tests the conversion between colour numbers and QColor, and the painting and layout of Panel and
 * ProgressBar. Most checks render the widget with grab() and read single pixels, so expectations
 * are exact colours at known coordinates. The panel's content margins are checked as the sum of
 * padding, border lines, outer frame and ring.
 */
#include "platform/rtl/colors.h"
#include "platform/ui/panel.h"
#include "platform/ui/progressbar.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

TEST(WindowsColor, NumbersAreBlueGreenRed)
{
    struct Case
    {
        int number;
        QColor color;
    };
    // The number holds red in the low byte, green in the next and blue in the third: 16758711 is
    // 0xFFB7B7, giving red 183, green 183, blue 255.
    const Case cases[] = {
        {16758711, QColor(183, 183, 255)}, {16771304, QColor(232, 232, 255)},
        {255, QColor(255, 0, 0)},          {65280, QColor(0, 255, 0)},
        {8388608, QColor(0, 0, 128)},      {0, QColor(0, 0, 0)},
        {16777215, QColor(255, 255, 255)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Rtl::windowsColor(c.number), c.color) << c.number;
        EXPECT_EQ(Rtl::windowsColorNumber(c.color), c.number) << c.number;
    }
    // Numbers outside 0 to 16777215 give an invalid colour.
    EXPECT_FALSE(Rtl::windowsColor(-1).isValid());
    EXPECT_FALSE(Rtl::windowsColor(16777216).isValid());
}

TEST(Panel, PaintsColourOrGradientAndBorderSidesOnly)
{
    Panel panel;
    panel.resize(100, 40);
    panel.setColor(Rtl::windowsColor(16758711));
    panel.setBorderSides(Panel::Bottom);
    panel.setBorderColor(Qt::black);
    // setColor also leaves the colour number in the "color" property, 16758711 for the colour set
    // above.
    EXPECT_EQ(panel.property("color").toInt(), 16758711); // where the common style looks
    QImage plain = panel.grab().toImage();
    EXPECT_EQ(plain.pixelColor(50, 5), QColor(183, 183, 255));
    // With only the Bottom side set, the last row (y 39 of 40) is the border colour while the top
    // row and the left column keep the fill.
    EXPECT_EQ(plain.pixelColor(50, 39), QColor(Qt::black));
    EXPECT_EQ(plain.pixelColor(0, 20), QColor(183, 183, 255)); // no left line
    EXPECT_EQ(plain.pixelColor(50, 0), QColor(183, 183, 255)); // no top line

    panel.setBorderSides(Panel::NoSides);
    // From 0xFFD2D2 to 0xFFAEAE, red falls from 210 at the top to 174 at the bottom while blue
    // stays 255; the tolerance of 3 allows for interpolation at the edge pixels.
    panel.setGradient(Rtl::windowsColor(16765650), Rtl::windowsColor(16756398));
    QImage shaded = panel.grab().toImage();
    const QColor top = shaded.pixelColor(50, 0);
    const QColor bottom = shaded.pixelColor(50, 39);
    EXPECT_NEAR(top.red(), 210, 3);
    EXPECT_NEAR(bottom.red(), 174, 3);
    EXPECT_EQ(top.blue(), 255);
    // Equal pixels at both side edges show the gradient runs top to bottom only.
    EXPECT_EQ(shaded.pixelColor(0, 20), shaded.pixelColor(99, 20)); // vertical only
}

TEST(Panel, BorderLinesAndPaddingKeepChildrenClear)
{
    Panel panel;
    panel.setPadding(10);
    panel.setBorderSides(Panel::Top);
    // A border line adds one pixel on its side to the padding: 10 of padding plus the 1 px top
    // line gives 11 at the top.
    EXPECT_EQ(panel.contentsMargins(), QMargins(10, 11, 10, 10));
    panel.setBorderSides(Panel::Left | Panel::Right | Panel::Bottom);
    panel.setPadding(0);
    EXPECT_EQ(panel.contentsMargins(), QMargins(1, 0, 1, 1));
}

TEST(Panel, RingLiesBetweenTheOuterFrameAndTheBorderLines)
{
    Panel panel;
    panel.resize(60, 30);
    panel.setColor(Qt::white);
    panel.setBorderColor(Qt::black);
    panel.setBorderSides(Panel::AllSides);
    panel.setOuterFrame(true);
    panel.setRingWidth(2);
    panel.setRingColor(Qt::blue);
    // Each edge holds, from outside in, the 1 px outer frame, the 2 px ring and the 1 px border
    // line, so every margin is 4.
    EXPECT_EQ(panel.contentsMargins(), QMargins(4, 4, 4, 4));
    const QImage image = panel.grab().toImage();
    // Colours of the first five pixels in from an edge: frame, two ring pixels, border line, then
    // the white fill.
    const QColor expected[] = {Qt::black, Qt::blue, Qt::blue, Qt::black, Qt::white};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(image.pixelColor(x, 15), expected[x]) << "left edge, pixel " << x;
        EXPECT_EQ(image.pixelColor(59 - x, 15), expected[x]) << "right edge, pixel " << x;
        EXPECT_EQ(image.pixelColor(30, 29 - x), expected[x]) << "bottom edge, pixel " << x;
    }

    // Without a ring and outer frame the panel draws as before.
    panel.setOuterFrame(false);
    panel.setRingWidth(0);
    EXPECT_EQ(panel.contentsMargins(), QMargins(1, 1, 1, 1));
    // Pixel 1 lies past the single border line, so it shows the fill.
    EXPECT_EQ(panel.grab().toImage().pixelColor(1, 15), QColor(Qt::white));
}

TEST(Panel, ReportsThePointerLeavingButNotEnteringAChild)
{
    QWidget window;
    window.resize(200, 100);
    auto *panel = new Panel(&window);
    panel->setGeometry(0, 0, 100, 100);
    auto *child = new QWidget(panel);
    child->setGeometry(10, 10, 40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int leaves = 0;
    QObject::connect(panel, &Panel::mouseLeave, [&leaves] { ++leaves; });
    QTest::mouseMove(panel, QPoint(80, 80));
    // Moving onto the child, still inside the panel, must not count as leaving.
    QTest::mouseMove(child, QPoint(20, 20));
    EXPECT_EQ(leaves, 0);
    // x 150 lies past the panel's 100 px width, so this move leaves the panel once.
    QTest::mouseMove(&window, QPoint(150, 50));
    EXPECT_EQ(leaves, 1);
}

TEST(ProgressBar, FillsTheShareRoundedToWholePercent)
{
    struct Case
    {
        int total;
        int parts;
        int shownParts;
        int percent;
    };
    // Percent is parts over total, rounded half up: 6/11 = 54.5… gives 55, 5/11 = 45.4… gives 45,
    // 1/200 = 0.5 gives 1 and 3/200 = 1.5 gives 2. Parts are held between 0 and the total, and a
    // total of zero or less holds none. In the last case, parts times 100 lies beyond the int
    // range, yet the result must come out as 100.
    const Case cases[] = {
        {11, 0, 0, 0},
        {11, 6, 6, 55},
        {11, 5, 5, 45},
        {3, 2, 2, 67},
        {200, 1, 1, 1},
        {200, 3, 3, 2},
        {10, 15, 10, 100},
        {10, -3, 0, 0},
        {0, 5, 0, 0},
        {-4, 1, 0, 0},
        {2147483647, 2147483646, 2147483646, 100},
    };
    for (const Case &c : cases) {
        ProgressBar bar;
        bar.setTotalParts(c.total);
        bar.setPartsComplete(c.parts);
        EXPECT_EQ(bar.partsComplete(), c.shownParts) << c.total << "/" << c.parts;
        EXPECT_EQ(bar.percent(), c.percent) << c.total << "/" << c.parts;
    }
}

TEST(ProgressBar, ChangedTotalStartsAgainFromZero)
{
    ProgressBar bar;
    bar.setTotalParts(10);
    bar.setPartsComplete(7);
    // Setting the same total again keeps the parts; a different total resets them to 0.
    bar.setTotalParts(10);
    EXPECT_EQ(bar.partsComplete(), 7);
    bar.setTotalParts(20);
    EXPECT_EQ(bar.partsComplete(), 0);

    bar.resize(100, 10);
    bar.setBackgroundColor(Qt::white);
    bar.setBarColor(Qt::green);
    // Ten of 20 parts fills the left half, so x 10 is in the bar and x 90 is on the background.
    bar.setPartsComplete(10);
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(90, 5), QColor(Qt::white));
}
