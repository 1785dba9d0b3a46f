/*
 * Tests Rtl's ASCII-only case mapping and trimControls, which removes leading and trailing
 * characters whose codes are at most that of a space.
 */
#include "platform/rtl/text.h"

#include <gtest/gtest.h>

using namespace Rtl;

TEST(Text, UpperCasingTouchesOnlyAToZ)
{
    // Accented letters and ß are left as they are, because only a to z change case.
    EXPECT_EQ(upperCaseAscii(QStringLiteral("abc xyz é à ü ÿ ß {|} 09")),
              QStringLiteral("ABC XYZ é à ü ÿ ß {|} 09"));
    EXPECT_EQ(lowerCaseAscii(QStringLiteral("ABC XYZ É À Ü {|} 09")),
              QStringLiteral("abc xyz É À Ü {|} 09"));
}

TEST(Text, TrimsBlanksAndControlCharactersAtBothEndsOnly)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // Inner blanks and tabs stay, since only the ends are trimmed.
    const Case cases[] = {
        {QStringLiteral(" \t\r\nTULP \x1f"), QStringLiteral("TULP")},
        {QStringLiteral("\x01 a \t b \x7f"), QStringLiteral("a \t b \x7f")}, // DEL stays
        {QStringLiteral("\u00a0a\u00a0"),
         QStringLiteral("\u00a0a\u00a0")}, // so does a no-break space
        {QStringLiteral(" \t\r\n"), QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trimControls(c.in), c.out) << c.in.toStdString();
}
