/*
 * Checks the RTF that rtfDocument builds from lines, a font name and a point size: a one-font
 * table, one paragraph ended by \par per line, and escapes for characters RTF would read as markup
 * or cannot hold as ANSI.
 */
#include "platform/ui/rtfwriter.h"

#include <gtest/gtest.h>

TEST(RtfWriter, OneParagraphPerLineInOneFont)
{
    // Size 8 becomes \fs16 because RTF counts font sizes in half points; the empty middle line
    // still gets its own \par.
    const QByteArray rtf = rtfDocument({QStringLiteral("een"), QString(), QStringLiteral("drie")},
                                       QStringLiteral("MS Sans Serif"), 8);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}"));
    EXPECT_TRUE(rtf.contains("\\f0\\fs16 een\\par\r\n\\par\r\ndrie\\par\r\n}"));
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
}

TEST(RtfWriter, EscapesWhatRtfWouldReadAsMarkup)
{
    struct Case
    {
        QString text;
        QByteArray written;
    };
    const Case cases[] = {
        {QStringLiteral("C:\\pad"), "C:\\\\pad"},
        {QStringLiteral("{x}"), "\\{x\\}"},
        {QStringLiteral("café"), "caf\\u233?"},
        {QStringLiteral("€"), "\\u8364?"},
        {QStringLiteral("\U0001F600"), "\\u-10179?\\u-8704?"},
        {QStringLiteral("a\tb"), "a\\tab b"},
        {QStringLiteral("a\r\nb\nc\rd"), "a\\line b\\line c\\line d"},
        {QStringLiteral("a\x01z"), "a z"},
    };
    for (const Case &c : cases) {
        const QByteArray rtf = rtfDocument({c.text}, QStringLiteral("Arial"), 8);
        EXPECT_TRUE(rtf.contains("\\fs16 " + c.written + "\\par\r\n"))
            << rtf.toStdString() << " for " << c.text.toStdString();
        EXPECT_EQ(rtf.count("\\par\r\n"), 1);
    }
}
