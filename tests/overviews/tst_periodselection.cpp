/*
 * Tests the period dialog that SelectPeriod opens. Most tests build a WhenShown watcher before
 * calling SelectPeriod, and its callback drives the shown dialog with keys and clicks, then closes
 * it. The callback can also read the date fields before closing. SelectPeriod returns whether the
 * choice was confirmed and fills the start and end variables. The buttons test uses a dialog that
 * is never shown and calls SetPeriod and click() directly. Other tests check FirstDayOfWeek and
 * FirstDayOfMonth, the start-after-end warning and a screenshot.
 */
#include "overviews/unDateSelections.h"

#include "common/unWarningMessage.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/panel.h"
#include "support/modalwindow.h"
#include "support/screenshot.h"
#include "support/tabwalk.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Its half-day fraction sets it apart from the whole-day values a confirmed choice must give
// (fromDate(today)), so finding it unchanged shows the variables were not written.
const Rtl::DateTime Untouched = Rtl::DateTime::fromDays(12345.5);

// Runs SelectPeriod with act on the dialog; the variables start as Untouched.
struct Outcome
{
    bool result = false;
    Rtl::DateTime start = Untouched;
    Rtl::DateTime end = Untouched;
};

// The watcher must exist before SelectPeriod is called, because the call only returns once the
// dialog closes; every act in this file ends with F2, F12 or Escape.
Outcome selectWith(const std::function<void(TfrmPeriodSelection &)> &act)
{
    Outcome o;
    const WhenShown<TfrmPeriodSelection> onDialog(act);
    o.result = SelectPeriod(o.start, o.end);
    return o;
}

// Of the three keys only F2 returns true and writes both days; F12 and Escape return false and
// leave both variables at Untouched.
TEST(PeriodSelection, OpensOnTodayAndGivesWholeDaysOnlyWhenConfirmedWithF2)
{
    const QDate today = QDate::currentDate();
    const struct
    {
        Qt::Key key;
        bool confirms;
    } cases[] = {{Qt::Key_F2, true}, {Qt::Key_F12, false}, {Qt::Key_Escape, false}};
    for (const auto &c : cases) {
        // Labels each failure with the key's name, since all three cases share the same
        // expectations.
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        const Outcome o = selectWith([&](TfrmPeriodSelection &dialog) {
            EXPECT_EQ(dialog.pnlTitle->caption(), "SELECTEER PERIODE");
            EXPECT_EQ(dialog.btnOk->text(), "F2 : OK");
            EXPECT_EQ(dialog.btnCancel->text(), "F12 : ANNULEREN");
            EXPECT_EQ(dialog.StartDate(), today);
            EXPECT_EQ(dialog.EndDate(), today);
            QTest::keyClick(&dialog, c.key);
        });
        EXPECT_EQ(o.result, c.confirms);
        if (c.confirms) {
            EXPECT_EQ(o.start, Rtl::DateTime::fromDate(today));
            EXPECT_EQ(o.end, Rtl::DateTime::fromDate(today));
        } else {
            EXPECT_EQ(o.start, Untouched);
            EXPECT_EQ(o.end, Untouched);
        }
    }
}

// Return in the start field must neither confirm nor close: the dialog is still visible
// afterwards, and the Escape that follows makes the result false.
TEST(PeriodSelection, EnterIsNoOk)
{
    bool stillOpen = false;
    const Outcome o = selectWith([&](TfrmPeriodSelection &dialog) {
        QTest::keyClick(dialog.dtStart, Qt::Key_Return);
        stillOpen = dialog.isVisible();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(o.result);
}

// The day buttons and the steps set the fields at once; nothing is checked before OK.
TEST(PeriodSelection, ButtonsSetTheFields)
{
    const QDate today = QDate::currentDate();
    const QDate from(2026, 3, 10);
    const QDate to(2026, 3, 12);
    // Member pointers let one loop check each button's caption and effect. With 10 to 12 March,
    // RzButton4 moves the start to 9 March and RzButton7 moves the end to 13 March.
    const struct
    {
        const char *name;
        QPushButton *TfrmPeriodSelection::*button;
        QDate start;
        QDate end;
    } cases[] = {
        {"Vandaag", &TfrmPeriodSelection::RzButton1, today, today},
        {"Deze week", &TfrmPeriodSelection::RzButton2, FirstDayOfWeek(today), today},
        {"Deze maand", &TfrmPeriodSelection::RzButton3, QDate(today.year(), today.month(), 1),
         today},
        {"-", &TfrmPeriodSelection::RzButton4, from.addDays(-1), to},
        {"+", &TfrmPeriodSelection::RzButton5, from.addDays(1), to},
        {"-", &TfrmPeriodSelection::RzButton6, from, to.addDays(-1)},
        {"+", &TfrmPeriodSelection::RzButton7, from, to.addDays(1)},
    };
    for (const auto &c : cases) {
        // A fresh dialog for each case, so each step starts from 10 to 12 March rather than from
        // the previous case's result.
        TfrmPeriodSelection dialog;
        dialog.SetPeriod(from, to);
        QPushButton *button = dialog.*c.button;
        EXPECT_EQ(button->text(), c.name);
        button->click();
        EXPECT_EQ(dialog.StartDate(), c.start) << c.name;
        EXPECT_EQ(dialog.EndDate(), c.end) << c.name;
    }
}

// The day buttons have no key: Tab reaches each one and Space presses it.
TEST(PeriodSelection, TheDayButtonsAreReachedByTabAndPressedBySpace)
{
    const QDate today = QDate::currentDate();
    const struct
    {
        const char *name;
        QPushButton *TfrmPeriodSelection::*button;
        QDate start;
    } cases[] = {
        {"Vandaag", &TfrmPeriodSelection::RzButton1, today},
        {"Deze week", &TfrmPeriodSelection::RzButton2, FirstDayOfWeek(today)},
        {"Deze maand", &TfrmPeriodSelection::RzButton3, QDate(today.year(), today.month(), 1)},
    };
    // The fields are read before Escape because a cancelled SelectPeriod gives no dates back. The
    // end is always today, as the day buttons set it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDate start;
        QDate end;
        selectWith([&](TfrmPeriodSelection &dialog) {
            dialog.SetPeriod(QDate(2026, 3, 10), QDate(2026, 3, 12));
            QPushButton *button = dialog.*c.button;
            EXPECT_TRUE(tabTo(button));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            start = dialog.StartDate();
            end = dialog.EndDate();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, today);
    }
}

// FirstDayOfWeek gives the Monday on or before the day. Sunday 15 March gives 9 March, and
// Thursday 1 January 2026 crosses the year to 29 December 2025.
TEST(PeriodSelection, WeekAndMonthStarts)
{
    const struct
    {
        QDate day;
        QDate monday;
    } weeks[] = {
        {QDate(2026, 3, 9), QDate(2026, 3, 9)},  // a Monday
        {QDate(2026, 3, 15), QDate(2026, 3, 9)}, // a Sunday
        {QDate(2026, 3, 11), QDate(2026, 3, 9)},
        {QDate(2026, 1, 1), QDate(2025, 12, 29)},
    };
    for (const auto &w : weeks)
        EXPECT_EQ(FirstDayOfWeek(w.day), w.monday) << w.day.toString().toStdString();
    const Rtl::DateTime first = Rtl::DateTime::fromDate(QDate(2026, 3, 1));
    EXPECT_EQ(FirstDayOfMonth(first), first);
    // first.days + 30.75 is 31 March at 18:00, which must still map to 1 March with the time
    // dropped.
    EXPECT_EQ(FirstDayOfMonth(Rtl::DateTime::fromDays(first.days + 30.75)), first);
}

// A start after the end is told and keeps the dialog open; a double-click in the end field takes
// the start over and makes the period valid (one day).
TEST(PeriodSelection, StartAfterEndIsRefusedUntilTheEndTakesTheStart)
{
    const QDate start(2026, 5, 20);
    QString warning;
    bool openAfterWarning = false;
    const Outcome o = selectWith([&](TfrmPeriodSelection &dialog) {
        // Start 20 May, end 19 May.
        dialog.SetPeriod(start, start.addDays(-1));
        {
            // This watcher only lives in this block, for the F2 that raises the warning; the box's
            // own F2 closes the warning.
            const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
                warning = box.memWarning->toPlainText();
                QTest::keyClick(&box, Qt::Key_F2);
            });
            QTest::keyClick(&dialog, Qt::Key_F2);
        }
        openAfterWarning = dialog.isVisible();
        QWidget *text = dialog.dtEnd->findChild<QLineEdit *>();
        ASSERT_NE(text, nullptr);
        // The double-click goes to the QLineEdit inside dtEnd, the widget that takes the start
        // over.
        QTest::mouseDClick(text, Qt::LeftButton);
        EXPECT_EQ(dialog.EndDate(), start);
        QTest::keyClick(&dialog, Qt::Key_F2);
    });
    EXPECT_EQ(warning.trimmed(),
              "DE \"DATUM VAN\" MAG NIET NA \"DATUM TOT\" WORDEN INGESTELD!\n(DUBBELKLIK OP "
              "\"DATUM TOT\" ZAL DE WAARDE VAN \"DATUM VAN\" OVERNEMEN)");
    EXPECT_TRUE(openAfterWarning);
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.start, Rtl::DateTime::fromDate(start));
    EXPECT_EQ(o.end, Rtl::DateTime::fromDate(start));
}

TEST(PeriodSelection, Screenshot)
{
    const WhenShown<TfrmPeriodSelection> onDialog([](TfrmPeriodSelection &dialog) {
        dialog.SetPeriod(QDate(2026, 12, 7), QDate(2026, 12, 14));
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("periodselection")));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    Rtl::DateTime start;
    Rtl::DateTime end;
    SelectPeriod(start, end);
}

} // namespace
