/*
 * Tests Rtl::DateTime, a day count held as a double whose whole part counts days from 30-12-1899
 * and whose fraction is the time of day. It also tests formatting, and parsing of day-month-year
 * text separated by '-' or '/'.
 */
#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

using Rtl::DateTime;

TEST(DateTime, DayNumbersCountFromTheLastDaysOf1899)
{
    EXPECT_EQ(DateTime::fromDate(QDate(1899, 12, 30)).days, 0.0);
    // 1 January 1900 is day 2, so 31 December 1899 is day 1.
    EXPECT_EQ(DateTime::fromDate(QDate(1900, 1, 1)).days, 2.0);
    EXPECT_EQ(DateTime::fromDate(QDate(2021, 6, 5)).days, 44352.0);
    EXPECT_EQ(Rtl::formatDate(DateTime{44352.75}), "05-06-2021");
    EXPECT_EQ(Rtl::formatDateTime(DateTime{44352.75}), "05-06-2021 18:00:00");
}

TEST(DateTime, ParsesDayMonthYearAndRefusesImpossibleDates)
{
    struct Case
    {
        const char *text;
        std::optional<double> days;
    };
    // Year-first order, month 13 and 29 February in a non-leap year give no value, while 2020's
    // leap day is day 43890 and single-digit day and month are accepted.
    const Case cases[] = {
        {"05/06/2021", 44352.0},      {"05-06-2021", 44352.0},      {"5-6-2021", 44352.0},
        {"31/02/2021", std::nullopt}, {"29-02-2021", std::nullopt}, {"29-02-2020", 43890.0},
        {"2021-06-05", std::nullopt}, {"", std::nullopt},           {"05-13-2021", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto parsed = Rtl::parseDate(QString::fromLatin1(c.text));
        ASSERT_EQ(parsed.has_value(), c.days.has_value()) << c.text;
        if (c.days) {
            EXPECT_EQ(parsed->days, *c.days) << c.text;
        }
    }
}

TEST(DateTime, ParsesDateWithTime)
{
    // A time without seconds still parses: 14:00 adds 14/24 of a day.
    EXPECT_DOUBLE_EQ(Rtl::parseDateTime("05/06/2021 14:00")->days, 44352.0 + 14.0 / 24);
    EXPECT_DOUBLE_EQ(Rtl::parseDateTime("05-06-2021 06:30:30")->days,
                     44352.0 + (6 * 3600 + 30 * 60 + 30) / 86400.0);
    // An hour of 25 and a date that does not exist both give no value.
    EXPECT_FALSE(Rtl::parseDateTime("05-06-2021 25:00"));
    EXPECT_FALSE(Rtl::parseDateTime("31-02-2021 10:00"));
}
