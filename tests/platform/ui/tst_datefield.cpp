/*
 * Checks that DateField emits dateChanged once for each real change of its date, whether the
 * change comes from code, its two buttons or typing. Setting the date it already holds emits
 * nothing. Each row of the step table gives an action, the date expected after it (invalid meaning
 * empty) and the expected signal count.
 */
#include "platform/ui/datefield.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// Every change of the date is reported once, whoever made it; a date set again is no change.
TEST(DateField, ReportsEveryRealChangeFromCodeButtonsAndTyping)
{
    DateField field;
    QSignalSpy changed(&field, &DateField::dateChanged);
    EXPECT_TRUE(field.isEmpty());
    // An empty field reports day 0 as its date.
    EXPECT_EQ(field.date().days, 0.0);

    const QDate day(2026, 12, 14);
    const struct
    {
        const char *step;
        std::function<void()> act;
        QDate expected; // invalid: empty
        int reports;
    } steps[] = {
        {"set from code", [&] { field.setDate(day); }, day, 1},
        {"the same date again", [&] { field.setDate(Rtl::DateTime::fromDate(day)); }, day, 0},
        {"WIS", [&] { field.clearButton()->click(); }, QDate(), 1},
        {"cleared again", [&] { field.clear(); }, QDate(), 0},
        {"VANDAAG", [&] { field.todayButton()->click(); }, QDate::currentDate(), 1},
        {"day 0 from code", [&] { field.setDate(Rtl::DateTime{}); }, QDate(), 1},
        {"typed",
         [&] {
             field.edit()->setFocus();
             // The text arrives one key at a time, so the number of reports is not fixed. The -1
             // for this step asks only for at least one.
             QTest::keyClicks(field.edit(), QStringLiteral("1-2-2027"));
         },
         QDate(2027, 2, 1), -1},
        {"typed away",
         [&] {
             field.edit()->clear();
             // clear() alone does not emit textEdited, so the signal is emitted by hand to act as
             // if the user had erased the text.
             emit field.edit()->textEdited({});
         },
         QDate(), 1},
        {"no date yet", [&] { QTest::keyClicks(field.edit(), QStringLiteral("31-02")); }, QDate(),
         0},
    };
    for (const auto &s : steps) {
        // The spy is emptied before each step, so a count covers that step alone.
        changed.clear();
        s.act();
        EXPECT_EQ(field.qdate(), s.expected) << s.step;
        EXPECT_EQ(field.isEmpty(), !s.expected.isValid()) << s.step;
        if (s.reports >= 0) {
            EXPECT_EQ(changed.count(), s.reports) << s.step;
        } else {
            EXPECT_GE(changed.count(), 1) << s.step;
        }
        // date() is compared only for real dates; an empty field was already shown at 240 to
        // report day 0.
        if (s.expected.isValid()) {
            EXPECT_EQ(field.date(), Rtl::DateTime::fromDate(s.expected)) << s.step;
        }
    }
}
