#include "platform/ui/actionbutton.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/balloonhint.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/imageview.h"
#include "platform/ui/toolbar.h"

#include "tst_gridlots.h"

#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Shown at a point of its owner, kept inside it; a click, the pointer coming over it, its time
// running out or a cancel each end it once.
TEST(BalloonHint, ShowsInsideItsOwnerAndEndsOnClickHoverOrTime)
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    BalloonHint balloon(&owner);
    QSignalSpy cancelled(&balloon, &BalloonHint::cancelled);

    balloon.showAt(QPoint(390, 290), QString(), QStringLiteral("EEN\nTWEE"), 5000);
    EXPECT_TRUE(balloon.isShowing());
    EXPECT_EQ(balloon.text(), QStringLiteral("EEN\nTWEE"));
    EXPECT_TRUE(owner.rect().contains(balloon.geometry())) << balloon.x() << "," << balloon.y();

    QSignalSpy clicked(&balloon, &BalloonHint::clicked);
    QTest::mouseClick(&balloon, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(balloon.isShowing());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(cancelled.count(), 1);

    balloon.showAt(QPoint(10, 10), QString(), QStringLiteral("X"), 5000);
    QEnterEvent enter(QPointF(5, 15), QPointF(15, 25), QPointF(15, 25));
    QApplication::sendEvent(&balloon, &enter);
    EXPECT_FALSE(balloon.isShowing());

    balloon.showAt(QPoint(10, 10), QString(), QStringLiteral("X"), 30);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !balloon.isShowing(); }, 2000));
    EXPECT_EQ(cancelled.count(), 3);
    balloon.cancel();
    EXPECT_EQ(cancelled.count(), 3);
}

TEST(BalloonHint, RollsInToItsFullHeight)
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    BalloonHint balloon(&owner);
    balloon.setRollIn(true);
    balloon.setCloseButton(true);
    balloon.showAt(QPoint(50, 50), QString(), QStringLiteral("EEN\nTWEE\nDRIE"), 0);
    const int full = balloon.sizeHint().height();
    EXPECT_LT(balloon.height(), full);
    EXPECT_TRUE(QTest::qWaitFor([&] { return balloon.height() == full; }, 2000));
}

// A picture fills the view whole, proportionally, centred; larger or smaller than the view.
TEST(ImageView, ScalesProportionallyAndCentres)
{
    ImageView view;
    view.resize(300, 300);
    EXPECT_FALSE(view.hasPicture());
    EXPECT_TRUE(view.pictureRect().isEmpty());
    struct Case
    {
        QSize picture;
        QRect shown;
    } cases[] = {{{60, 30}, {0, 75, 300, 150}},
                 {{1000, 2000}, {75, 0, 150, 300}},
                 {{10, 10}, {0, 0, 300, 300}}};
    for (const Case &c : cases) {
        QPixmap picture(c.picture);
        picture.fill(Qt::red);
        view.setPixmap(picture);
        EXPECT_EQ(view.pictureRect(), c.shown) << c.picture.width();
        EXPECT_EQ(view.sizeHint(), QSize(100, 75)); // the picture never sizes the view
    }
    view.clear();
    EXPECT_FALSE(view.hasPicture());
}

// A right click on a row focuses it and opens the grid's pop-up menu there; the menu's own
// aboutToShow lets the window fill it.
TEST(DataGrid, RightClickFocusesTheRowAndOpensThePopup)
{
    auto model = makeLotModel();
    DataGrid grid;
    GridColumn id;
    id.fieldName = QStringLiteral("splid");
    id.caption = QStringLiteral("PARTIJ");
    id.width = 80;
    grid.addColumn(id);
    grid.setModel(model.get());
    grid.resize(300, 300);
    grid.show();
    QMenu menu;
    menu.addAction(QStringLiteral("PLAATS BOD"));
    int shows = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] { ++shows; });
    grid.popupAt(QPoint(10, 10)); // no menu yet: nothing
    grid.setPopupMenu(&menu);
    const QRect third = grid.view()->visualRect(grid.view()->model()->index(2, 0));
    const QPoint at = grid.view()->viewport()->mapTo(&grid, third.center());
    grid.popupAt(at);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(grid.focusedSourceRow(), 2);
    menu.close();
}

// A button of no command opens its menu on a click; one of a command runs it and has an arrow.
TEST(ToolBar, DropDownMenuButtons)
{
    ToolBar bar;
    QMenu menu;
    menu.addAction(QStringLiteral("F5 : VOORBEELD"));
    ActionButton *print = bar.insertButton(0, nullptr);
    print->setOwnCaption(QStringLiteral("PRINT"));
    print->setDropDownMenu(&menu);
    EXPECT_EQ(print->text(), QStringLiteral("PRINT"));
    EXPECT_EQ(print->menu(), &menu);
    EXPECT_EQ(print->popupMode(), QToolButton::InstantPopup);
}

// A bar narrower than its buttons with their images shows the captions only, and gives way to
// that width; wide again, the images come back.
TEST(ToolBar, NarrowShowsCaptionsOnly)
{
    QWidget window;
    auto *bar = new ToolBar(&window);
    auto *list = new ActionList(&window);
    for (const char *caption : {"F2 : VRAAG PLAATSEN", "F3 : AFDRUK VOORBEELD", "F12 : TERUG"}) {
        auto *command = new Action(QString::fromLatin1(caption), {}, list);
        command->setIcon(window.style()->standardIcon(QStyle::SP_DialogCloseButton));
        bar->addButton(command);
    }
    const auto buttons = bar->findChildren<ActionButton *>();
    window.show();
    bar->resize(1000, 29);
    QCoreApplication::processEvents();
    for (const ActionButton *button : buttons)
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    const int withImages = bar->sizeHint().width();
    EXPECT_LT(bar->minimumSizeHint().width(), withImages);
    bar->resize(withImages - 10, 29);
    QCoreApplication::processEvents();
    for (const ActionButton *button : buttons) {
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
        EXPECT_LE(button->geometry().right(), bar->width());
    }
    bar->resize(1000, 29);
    QCoreApplication::processEvents();
    for (const ActionButton *button : buttons)
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

} // namespace
