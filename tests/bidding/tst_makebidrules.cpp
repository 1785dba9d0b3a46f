/*
 * Checks the pure bidding rules directly, with fixed inputs and exact expected outputs and no
 * window or server: the filter text for a block of lots, reading a whole number from typed text,
 * the units a bid covers and the printed total price.
 */
#include "bidding/makebidrules.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(MakeBidRules, BlockFilterListsTheBlockAndQuotesItsValues)
{
    const BlockKey key{"T", "1", "123", "2", "12"};
    // Kind 1 puts three status exclusions after the send flag. The five key fields then follow in
    // the order sex, division, cultivar, condition, size, each as a quoted literal.
    EXPECT_EQ(BlockFilterText(1, key),
              "(splsendtoxbq = true) AND (splstatus <> 2) AND (splstatus <> 3) AND "
              "(splstatus <> 6) AND (splsex='T') AND (spldivision='1') AND (splcultivar='123') "
              "AND (splcondition='2') AND (splsize='12')");
    // Every status for kind 2.
    EXPECT_EQ(BlockFilterText(2, key),
              "(splsendtoxbq = true) AND (splsex='T') AND (spldivision='1') AND "
              "(splcultivar='123') AND (splcondition='2') AND (splsize='12')");
    // A quote inside a value stays inside its literal.
    const BlockKey quoted{"T", "1", "O'Hara') OR (1=1", "2", ""};
    // The single quote is doubled, so the OR clause after it stays text inside the cultivar
    // literal. The empty size still gives an empty quoted literal.
    EXPECT_EQ(BlockFilterText(2, quoted),
              "(splsendtoxbq = true) AND (splsex='T') AND (spldivision='1') AND "
              "(splcultivar='O''Hara'') OR (1=1') AND (splcondition='2') AND (splsize='')");
}

TEST(MakeBidRules, WholeNumbers)
{
    const struct
    {
        const char *text;
        std::optional<int> value;
    } cases[] = {
        {"5", 5},
        {" 12 ", 12},
        {"-3", -3},
        {"+4", 4},
        {"0", 0},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"5.5", std::nullopt},
        {"5,0", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    // Surrounding spaces and a plus sign are accepted. Empty or blank text, decimals with either
    // separator, exponents, letters and values past the int maximum all give no value. The input
    // text goes along as the failure message.
    for (const auto &c : cases)
        EXPECT_EQ(ReadWholeNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(MakeBidRules, UnitsCountTheRestOnlyWhenEveryBoxIsTaken)
{
    // 10 boxes of 250 whose last holds 100.
    EXPECT_EQ(BidUnits(10, 10, 250, 100), 2350);
    // One box short and the rest is not used: 9 × 250 = 2250, whereas taking all 10 gave 9 × 250 +
    // 100 = 2350.
    EXPECT_EQ(BidUnits(9, 10, 250, 100), 2250);
    // A rest of 0 counts the last box as full: 10 × 250 = 2500.
    EXPECT_EQ(BidUnits(10, 10, 250, 0), 2500);
    EXPECT_EQ(BidUnits(0, 10, 250, 100), 0);
}

TEST(MakeBidRules, TotalHasTwoDecimalsInFiveCharactersAtLeast)
{
    // The default locale is saved and put back after the loop, so the changed default does not
    // reach later tests.
    const QLocale old;
    for (const QLocale &locale :
         {QLocale(QLocale::English), QLocale(QLocale::Dutch, QLocale::Netherlands)}) {
        QLocale::setDefault(locale);
        const QString sep = locale.decimalPoint();
        // 40 × 2350 / 1000 = 94, printed with the locale's own decimal separator.
        EXPECT_EQ(TotalPriceText(40.0 * 2350 / 1000), "TOTAAL BEDRAG = € 94" + sep + "00");
        // Amounts are padded to at least five characters, separator included, so 1.50 gets a
        // leading space.
        EXPECT_EQ(TotalPriceText(1.5), "TOTAAL BEDRAG = €  1" + sep + "50");
        EXPECT_EQ(TotalPriceText(0), "TOTAAL BEDRAG = €  0" + sep + "00");
        // A longer amount is not cut. It is rounded to two decimals: 12345.678 becomes 12345.68.
        EXPECT_EQ(TotalPriceText(12345.678), "TOTAAL BEDRAG = € 12345" + sep + "68");
    }
    QLocale::setDefault(old);
}
