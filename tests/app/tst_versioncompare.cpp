/*
 * Tests CompareVersions on pairs of version strings, checking each pair in both orders so the
 * result must change sign when the arguments are swapped.
 */
#include "app/versioncompare.h"

#include <gtest/gtest.h>

TEST(CompareVersions, PartByPartAsNumbersMissingPartsZeroTextAsFallback)
{
    struct Case
    {
        const char *a;
        const char *b;
        int result;
    };
    // Parts split on dots compare as numbers of any length, so 10 beats 9 and 20-digit parts still
    // order; missing or empty parts count as zero, leading zeros and surrounding spaces are
    // ignored, and a part that is not a number compares as text after the numeric parts before it.
    const Case cases[] = {
        {"9.0.0.3", "9.0.0.4", -1},
        {"9.0.0.3", "9.0.0.10", -1},
        {"9.0.0.3", "10.0.0.0", -1},
        {"9.0.0.3", "9.0.0.3", 0},
        {"5.4", "5.4.0.0", 0},
        {"5.4.0.1", "5.4", 1},
        {"5.4.", "5.4", 0},
        {"09.0", "9.0", 0},
        {"9.0.0.99999999999999999999", "9.0.0.100000000000000000000", -1},
        {" 9.0.0.4 ", "9.0.0.4", 0},
        {"9.0.0.3b", "9.0.0.4", -1}, // "3b" against "4" as text
        {"9.0.0.3b", "9.0.0.3", 1},
        {"9.0.beta", "9.0.alpha", 1},
        {"9.1.beta", "9.0.alpha", 1}, // parts before the text still count as numbers
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.result)
            << c.a << " / " << c.b;
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.result)
            << c.b << " / " << c.a;
    }
}
