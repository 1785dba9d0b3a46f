/*
 * Unit tests for buyerLimitLeft, which compares the allowed and current amounts in whole cents and
 * also writes both cent values through its pointers, and for roundHalfEven.
 */
#include "data/buyerlimit.h"
#include "data/rounding.h"

#include <gtest/gtest.h>

#include <limits>

TEST(BuyerLimit, ComparesWholeCents)
{
    const struct
    {
        double allowed, current;
        bool left;
        // These are the cent values expected through the two pointer arguments.
        std::int64_t allowedCents, currentCents;
    } cases[] = {
        {1500.00, 1500.00, false, 150000, 150000},
        {1500.01, 1500.00, true, 150001, 150000},
        {0.1 + 0.2, 0.3, false, 30, 30}, // binary fractions do not count as a cent
        {1500.00, 1500.01, false, 150000, 150001},
        {30000000.00, 0.0, true, 3000000000LL, 0}, // beyond 32-bit cents
    };
    // In the third case 0.1 + 0.2 is 0.30000000000000004 as a double, yet both amounts become 30
    // cents, so no limit is left.
    for (const auto &c : cases) {
        // Both start at -1, so the checks below also show that the cent values were written.
        qint64 allowed = -1, current = -1;
        EXPECT_EQ(buyerLimitLeft(c.allowed, c.current, &allowed, &current), c.left) << c.allowed;
        EXPECT_EQ(allowed, c.allowedCents);
        EXPECT_EQ(current, c.currentCents);
    }
}

TEST(BuyerLimit, UnusableAmountsRefuse)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN, infinity and 1e300, which is far past the range of 64-bit cents, all refuse. Null
    // pointers are passed for the cent values.
    EXPECT_FALSE(buyerLimitLeft(nan, 0, nullptr, nullptr));
    EXPECT_FALSE(buyerLimitLeft(inf, 0, nullptr, nullptr));
    EXPECT_FALSE(buyerLimitLeft(1e300, 0, nullptr, nullptr));
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(roundHalfEven(33.5), 34);
    EXPECT_EQ(roundHalfEven(32.5), 32);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(32.51), 33);
    EXPECT_EQ(roundHalfEven(0.0), 0);
    // A NaN input gives a result that tests false.
    EXPECT_FALSE(roundHalfEven(std::numeric_limits<double>::quiet_NaN()));
}
