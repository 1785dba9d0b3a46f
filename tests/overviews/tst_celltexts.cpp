/*
 * Tests of the two cell-text formatters, TwoDecimals and PaddedPrice, each fed a table of QVariant
 * values and compared with the exact text it must give. The C locale is set for every test, so the
 * decimal separator is always a point.
 */
#include "overviews/celltexts.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// m_old is read when the fixture is built, before SetUp replaces the default locale, so TearDown
// gives the earlier tests' locale back.
class CellTexts : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(m_old); }

private:
    QLocale m_old = QLocale();
};

TEST_F(CellTexts, AmountsShowTwoDecimalsAndWhatIsNoNumberShowsZero)
{
    // A value that is no number reads as zero: the null variant and "abc" both give "0.00", while
    // the string "7.1" is read as the number 7.1.
    const struct
    {
        QVariant value;
        const char *text;
    } cases[] = {
        {QVariant(), "0.00"},
        {QVariant(QStringLiteral("abc")), "0.00"},
        {QVariant(0.0), "0.00"},
        {QVariant(12.5), "12.50"},
        {QVariant(1234.567), "1234.57"},
        {QVariant(-3), "-3.00"},
        {QVariant(QStringLiteral("7.1")), "7.10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TwoDecimals(c.value), c.text) << c.value.toString().toStdString();
}

TEST_F(CellTexts, PricesAreEmptyForNullAndAtLeastFiveCharacters)
{
    // A null price gives an empty text, not "0.00"; shorter texts are padded on the left to five
    // characters, so 3.456 gives " 3.46".
    const struct
    {
        QVariant value;
        const char *text;
    } cases[] = {
        {QVariant(), ""},          {QVariant(0.0), " 0.00"},      {QVariant(3.456), " 3.46"},
        {QVariant(12.5), "12.50"}, {QVariant(1234.5), "1234.50"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PaddedPrice(c.value), c.text) << c.value.toString().toStdString();
}

} // namespace
