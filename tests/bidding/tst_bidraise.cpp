/*
 * Tests the price helpers behind the bid raise menu and the bid status texts. The fixture sets the
 * C locale before each test and restores the system locale after it, because FormatFixed52 follows
 * the default locale's decimal separator. Captions are built from whole cents that PriceCents
 * derives from a double price.
 */
#include "bidding/unBidsInvalid.h"
#include "lots/bidraise.h"

#include <QLocale>

#include <limits>

#include <gtest/gtest.h>

namespace {

class BidRaise : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// The raise menu at the prices the design gives, each percentage of the menu.
TEST_F(BidRaise, RaiseCaptionsRightAlignTheTagAndShowTheRaisedPrice)
{
    // The percentage is right-aligned in three places and the raised price takes at least five;
    // the increase is cut to whole cents, so 5% of 1234 cents is 61.7, giving 61 and 12.95.
    const struct
    {
        double price;
        int percent;
        const char *caption;
    } cases[] = {
        {10.00, 5, "+  5% - 10.50"},  {10.00, 10, "+ 10% - 11.00"}, {10.00, 25, "+ 25% - 12.50"},
        {10.00, 50, "+ 50% - 15.00"}, {10.00, 75, "+ 75% - 17.50"}, {10.00, 100, "+100% - 20.00"},
        {12.34, 5, "+  5% - 12.95"},  {12.34, 10, "+ 10% - 13.57"}, {12.34, 25, "+ 25% - 15.42"},
        {12.34, 50, "+ 50% - 18.51"}, {12.34, 75, "+ 75% - 21.59"}, {12.34, 100, "+100% - 24.68"},
        {1.23, 5, "+  5% -  1.29"},   // 6.15 cents of increase become 6
        {0.53, 100, "+100% -  1.06"}, // in whole cents, not one cent less
        {0.29, 100, "+100% -  0.58"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const std::optional<std::int64_t> cents = PriceCents(c.price);
        ASSERT_TRUE(cents);
        EXPECT_EQ(RaiseCaption(c.percent, *cents), QString::fromLatin1(c.caption));
    }
}

TEST_F(BidRaise, PriceCentsRoundHalvesToEvenAndRefuseWhatIsNoPrice)
{
    EXPECT_EQ(PriceCents(12.345), 1234); // 1234.5 stored as a little below
    // 0.125 is exact in binary, so 12.5 cents is a true half and goes to the even 12.
    EXPECT_EQ(PriceCents(0.125), 12);
    EXPECT_EQ(PriceCents(1000000.0), 100000000);
    // Infinity, NaN and values too large for a cent count give an empty optional.
    EXPECT_FALSE(PriceCents(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(PriceCents(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(PriceCents(1e300));
}

TEST_F(BidRaise, TotalsShowTwoDecimalsInAtLeastFivePlaces)
{
    // The width of five includes the decimal point: 1.5 gets a leading space, and a longer number
    // is not cut.
    EXPECT_EQ(FormatFixed52(31.25), "31.25");
    EXPECT_EQ(FormatFixed52(1.5), " 1.50");
    EXPECT_EQ(FormatFixed52(12345.678), "12345.68");
    // With a Dutch default locale the separator becomes a comma; TearDown restores the system
    // locale afterwards.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    EXPECT_EQ(FormatFixed52(1.5), " 1,50");
}

TEST(BidActiveText, TheAuctionsReasonsAndNothingForOtherStates)
{
    // Codes 90, 91, 92, 101 and 6 have a reason text and surrounding spaces are ignored; other
    // codes, an empty cell or a non-numeric cell give an empty text.
    const struct
    {
        const char *cell;
        const char *text;
    } cases[] = {
        {"90", "GEBODEN PRIJS WAS TE LAAG"},
        {"91", "NIET VOLDOENDE FUSTEN GEVRAAGD"},
        {"92", "NIET VOLDOENDE FUSTEN VOORRADIG"},
        {" 101 ", "AFGEVALLEN OF-OF BOD"},
        {"6", "UITGESCHAKELD DOOR VEILMEESTER"},
        {"1", ""},
        {"4", ""},
        {"", ""},
        {"abc", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BidActiveText(QString::fromLatin1(c.cell)), QString::fromLatin1(c.text))
            << c.cell;
}

} // namespace
