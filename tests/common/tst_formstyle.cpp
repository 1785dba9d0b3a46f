/*
 * Tests for the form styling helpers. ApplyFormStyle walks a form's child widgets and rewrites
 * their properties: every focus colour except red becomes pale yellow, combo and date edits get
 * flat buttons, fonts become Arial, and grids lose their frame. Panels are recoloured and keep or
 * lose their gradient by their tag. Other cases check how a focused edit is painted, that Return
 * moves focus on, and that MaximizeForm places the window at the origin, maximized.
 */
#include "common/formstyle.h"
#include "common/palette.h"
#include "platform/ui/panel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Builds a plain frame carrying only the colour, tag and visual-style properties, so the panel
// rules can be checked through those properties alone.
QFrame *panel(QWidget *parent, int color, int tag)
{
    auto *p = new QFrame(parent);
    p->setProperty("color", color);
    p->setProperty("tag", tag);
    p->setProperty("visualStyle", QStringLiteral("gradient"));
    return p;
}

// The background at the right end of an edit, away from the text cursor.
QColor background(QWidget *edit)
{
    // Samples a pixel four pixels in from the right edge at mid height, where the text cursor
    // cannot cover it.
    return edit->grab().toImage().pixelColor(edit->width() - 4, edit->height() / 2);
}

} // namespace

TEST(ApplyFormStyle, EditFocusColourIsPaleYellowUnlessRed)
{
    QDialog form;
    auto *plain = new QLineEdit(&form);
    auto *red = new QLineEdit(&form);
    red->setProperty("focusColor", Palette::FocusRed);
    auto *other = new QLineEdit(&form);
    // A focus colour other than FocusRed is replaced by yellow, just as a missing one is.
    other->setProperty("focusColor", 65535);
    auto *combo = new QComboBox(&form);
    auto *date = new QDateEdit(&form);

    ApplyFormStyle(&form);

    EXPECT_EQ(plain->property("focusColor").toInt(), Palette::FocusYellow);
    EXPECT_EQ(red->property("focusColor").toInt(), Palette::FocusRed);
    EXPECT_EQ(other->property("focusColor").toInt(), Palette::FocusYellow);
    EXPECT_EQ(combo->property("focusColor").toInt(), Palette::FocusYellow);
    EXPECT_TRUE(combo->property("flatButtons").toBool());
    EXPECT_TRUE(date->property("flatButtons").toBool());
    for (QWidget *w : {static_cast<QWidget *>(plain), static_cast<QWidget *>(combo),
                       static_cast<QWidget *>(date)})
        EXPECT_EQ(w->font().family(), "Arial");
}

TEST(ApplyFormStyle, FocusedEditIsDrawnInTheFocusColour)
{
    QDialog form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    second->setProperty("focusColor", Palette::FocusRed);
    layout->addWidget(first);
    layout->addWidget(second);
    ApplyFormStyle(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    first->setFocus();
    QCoreApplication::processEvents();
    // The focused edit is painted pale yellow (255, 255, 128); the unfocused one stays white.
    EXPECT_EQ(background(first), QColor(255, 255, 128));
    EXPECT_EQ(background(second), QColor(255, 255, 255));

    // Enter moves on to the next control.
    QTest::keyClick(first, Qt::Key_Return);
    // Return moved focus to the second edit, which keeps its FocusRed setting and is painted pure
    // red.
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(background(second), QColor(255, 0, 0));
}

TEST(ApplyFormStyle, PanelsGridsButtonsAndLabels)
{
    QDialog form;
    auto *blueUntagged = panel(&form, Palette::TitleBlue, 0);
    auto *blueTagged = panel(&form, Palette::TitleBlue, 1);
    auto *white = panel(&form, 16777215, 1);
    auto *grid = new QTableView(&form);
    auto *button = new QPushButton("F2 : OK", &form);
    auto *label = new QLabel("KLASSE", &form);

    ApplyFormStyle(&form);

    // Both blue panels turn LightBlue. The untagged one switches to the themed style, while the
    // tagged one keeps its gradient and gets the pale blue window colour. The white panel keeps
    // its colour.
    EXPECT_EQ(blueUntagged->property("color").toInt(), Palette::LightBlue);
    EXPECT_EQ(blueUntagged->property("visualStyle").toString(), "themed");
    EXPECT_EQ(blueTagged->property("color").toInt(), Palette::LightBlue);
    EXPECT_EQ(blueTagged->property("visualStyle").toString(), "gradient");
    EXPECT_EQ(blueTagged->palette().color(QPalette::Window), QColor(221, 221, 255));
    EXPECT_EQ(white->property("color").toInt(), 16777215);
    EXPECT_EQ(grid->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(button->font().family(), "Arial");
    EXPECT_EQ(label->font().family(), "Arial");
}

TEST(ApplyFormStyle, UntaggedPanelsLoseTheirDesignedGradient)
{
    QDialog form;
    auto *untagged = new Panel(&form);
    untagged->setGradient(QColor(183, 183, 255), Qt::white);
    auto *tagged = new Panel(&form);
    tagged->setProperty("tag", 1);
    tagged->setGradient(QColor(183, 183, 255), Qt::white);
    auto *blue = new Panel(&form);
    blue->setProperty("tag", 2);
    blue->setColor(QColor(183, 183, 255));

    ApplyFormStyle(&form);

    // The untagged panel's gradient is removed and the tagged one's kept; the solid blue panel is
    // mapped to the same pale blue.
    EXPECT_FALSE(untagged->hasGradient());
    EXPECT_TRUE(tagged->hasGradient());
    EXPECT_EQ(blue->color(), QColor(221, 221, 255));
}

TEST(MaximizeForm, FillsTheScreen)
{
    QWidget form;
    MaximizeForm(&form);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    // A null form must be accepted and leave everything untouched.
    ApplyFormStyle(nullptr); // none: nothing
}
