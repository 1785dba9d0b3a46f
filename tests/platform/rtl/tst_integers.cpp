/*
 * Tests Rtl::parseInt64 and parseInt32, which accept only an optional sign followed by ASCII
 * decimal digits. They return no value when the text holds anything else or the number does not
 * fit the type.
 */
#include "platform/rtl/integers.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>

TEST(Integers, ParsesOnlyPlainDecimalIntegersThatFit)
{
    struct Case
    {
        const char *text;
        std::optional<qint64> value;
    };
    // Leading zeros and a plus sign are accepted, and both qint64 limits parse exactly. One past
    // either limit, blanks, decimal points, exponents, hex forms, group separators and a doubled
    // sign all give no value.
    const Case cases[] = {
        {"0", 0},
        {"150000", 150000},
        {"-42", -42},
        {"+7", 7},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"$FF", std::nullopt},
        {"0x10", std::nullopt},
        {"abc", std::nullopt},
        {"1,000", std::nullopt},
        {"--1", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit three is no decimal digit here
    };
    for (const Case &c : cases) {
        // Reading the input as UTF-8 makes the last case reach the parser as a single non-ASCII
        // digit character.
        const auto parsed = Rtl::parseInt64(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(*parsed, *c.value) << c.text;
        }
    }
}

TEST(Integers, ThirtyTwoBitParsingRefusesWhatDoesNotFit)
{
    EXPECT_EQ(Rtl::parseInt32(u"2147483647"), 2147483647);
    EXPECT_EQ(Rtl::parseInt32(u"-2147483648"), std::numeric_limits<int>::min());
    // One past each 32-bit limit is refused, just as the 64-bit parser refuses one past its own.
    EXPECT_EQ(Rtl::parseInt32(u"2147483648"), std::nullopt);
    EXPECT_EQ(Rtl::parseInt32(u"-2147483649"), std::nullopt);
    EXPECT_EQ(Rtl::parseInt32(u"12a"), std::nullopt);
}
