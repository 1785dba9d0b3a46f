/*
 * Checks two helpers that wire commands and grid columns in one call. addCommand takes an action
 * list, an optional tool bar, a caption with keys and icon, a context object, a handler and an
 * optional out-pointer for the button. It must add the action to the list in call order, create a
 * tool-bar button only when a bar is given, and drop the handler once its context is destroyed.
 * addGridColumns appends one column per table entry, in table order; entries that leave out kind
 * and format get the text kind and an empty format.
 */
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumntable.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(AddCommand, ActionKeysIconHandlerAndButtonInOneCall)
{
    QDialog window;
    auto *list = new ActionList(&window);
    auto *toolBar = new ToolBar(&window);
    (new QVBoxLayout(&window))->addWidget(toolBar);
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_BrowserReload);
    int refreshes = 0;
    ActionButton *refreshButton = nullptr;
    Action *refresh = addCommand(
        list, toolBar, {QStringLiteral("F5 : VERVERSEN"), {QKeySequence(Qt::Key_F5)}, icon},
        &window, [&] { ++refreshes; }, &refreshButton);
    ActionButton stray;
    ActionButton *plainButton = &stray; // addCommand writes nullptr: no tool bar
    // A QDialog member-function pointer works as the handler, with window as its receiver.
    Action *plain = addCommand(list, nullptr, {QStringLiteral("F6 : ANDERS"), {}, {}}, &window,
                               &QDialog::accept, &plainButton);

    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->text(), "F5 : VERVERSEN");
    EXPECT_EQ(refresh->keys(), QList<QKeySequence>{QKeySequence(Qt::Key_F5)});
    EXPECT_FALSE(refresh->icon().isNull());
    // actions() lists the commands in the order addCommand was called.
    EXPECT_EQ(list->actions(), (QList<Action *>{refresh, plain}));
    ASSERT_NE(refreshButton, nullptr);
    EXPECT_EQ(refreshButton->parentWidget(), toolBar);
    EXPECT_EQ(refreshButton->action(), refresh);
    EXPECT_EQ(plainButton, nullptr);
    EXPECT_TRUE(plain->icon().isNull());

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The F5 key and a click on the button each run the same handler, giving 2.
    QTest::keyClick(&window, Qt::Key_F5);
    refreshButton->click();
    EXPECT_EQ(refreshes, 2);
}

TEST(AddCommand, TheHandlerEndsWithItsContext)
{
    QDialog window;
    auto *list = new ActionList(&window);
    auto context = std::make_unique<QObject>();
    int calls = 0;
    Action *command = addCommand(list, nullptr, {QStringLiteral("F2 : OK"), {}, {}}, context.get(),
                                 [&] { ++calls; });
    command->trigger();
    // Destroying the context disconnects the handler, so the second trigger does nothing and calls
    // stays 1.
    context.reset();
    command->trigger();
    EXPECT_EQ(calls, 1);
}

TEST(GridColumnTable, OneLinePerColumnInTableOrder)
{
    DataGrid grid;
    using Kind = GridColumn::DisplayKind;
    // Trailing fields may be left out: KAVEL gets the Text kind and an empty format, and DATUM's
    // width of 0 is kept as given.
    addGridColumns(&grid,
                   {
                       {QStringLiteral("KAVEL"), QStringLiteral("splcatalognumber"), 70},
                       {QStringLiteral("PRIJS"), QStringLiteral("splsaleprice"), 80, Kind::Currency,
                        QStringLiteral("0.00")},
                       {QStringLiteral("DATUM"), QStringLiteral("splselldate"), 0, Kind::Date},
                   });
    ASSERT_EQ(grid.columnCount(), 3);
    const struct
    {
        const char *caption;
        const char *field;
        int width;
        Kind kind;
        const char *format;
        Qt::Alignment alignment;
    } expected[] = {
        {"KAVEL", "splcatalognumber", 70, Kind::Text, "", Qt::AlignLeft | Qt::AlignVCenter},
        {"PRIJS", "splsaleprice", 80, Kind::Currency, "0.00", Qt::AlignRight | Qt::AlignVCenter},
        {"DATUM", "splselldate", 0, Kind::Date, "", Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (int i = 0; i < 3; ++i) {
        const GridColumn &c = grid.column(i);
        EXPECT_EQ(c.caption, expected[i].caption);
        EXPECT_EQ(c.fieldName, expected[i].field);
        EXPECT_EQ(c.width, expected[i].width);
        EXPECT_EQ(c.kind, expected[i].kind);
        EXPECT_EQ(c.displayFormat, expected[i].format);
        EXPECT_EQ(c.alignment, expected[i].alignment);
    }
}

} // namespace
