/*
 * Unit tests for the two text routines, each driven by a table of inputs and expected results. The
 * describer given to FormatQualityText is a lambda, so the tests decide what each id returns,
 * record which ids are asked for, and can make it throw.
 */
#include "data/conditiontext.h"

#include <QList>

#include <gtest/gtest.h>

#include <stdexcept>

// The last case shows that only the letters A to Z change case: "a" is raised, "É" stays as it is,
// and "B" is lowered.
TEST(CapitalizeFirst, LowersAllButTheFirstAsciiLetter)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {"TULIP", "Tulip"},
        {"tulip", "Tulip"},
        {"", ""},
        {"t", "T"},
        {"2E KLAS", "2e klas"},
        {QStringLiteral(u"éLAN"), QStringLiteral(u"élan")}, // accented first keeps its case
        {QStringLiteral(u"ÉLAN"), QStringLiteral(u"Élan")},
        {QStringLiteral(u"aÉB"), QStringLiteral(u"AÉb")}, // only A to Z change case
    };
    // The input is streamed after a failure, so the failing case is named in the output.
    for (const auto &c : cases)
        EXPECT_EQ(CapitalizeFirst(c.in), c.out) << c.in.toStdString();
}

TEST(FormatQualityText, DescribesEachClosedItem)
{
    // Id 15 comes wrapped in spaces, a tab and a line break, id 20 gives blanks only, and every
    // other id gives an empty string. The expected texts therefore show trimming, and show a
    // description that trims to nothing being left out.
    const ConditionDescriber describe = [](int id) -> QString {
        switch (id) {
        case 12:
            return "ROOD";
        case 15:
            return " \tGEEL \r\n";
        case 20:
            return "  ";
        default:
            return {};
        }
    };
    const struct
    {
        QString list, text;
    } cases[] = {
        {";12;15;", "\r\nROOD\r\nGEEL"},
        {";12;15", "\r\nROOD"},            // no closing ";": the last id is left out
        {";12;x;15;", "\r\nROOD\r\nGEEL"}, // no number
        {";12;99;", "\r\nROOD"},           // unknown id
        {";20;12;", "\r\nROOD"},           // description of blanks only
        {";", ""},
        {"", ""},
        {"12;", "\r\nROOD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatQualityText(c.list, describe), c.text) << c.list.toStdString();
}

TEST(FormatQualityText, PassesMinusOneForAnItemThatIsNoNumberAndGivesQuestionMarkOnFailure)
{
    QList<int> asked;
    FormatQualityText(";ab;;7;", [&](int id) {
        asked << id;
        return QString();
    });
    // In ";ab;;7;" each item ends at a ";". The items are "", "ab", "" and "7", which gives -1,
    // -1, -1, 7.
    EXPECT_EQ(asked, (QList<int>{-1, -1, -1, 7}));

    // A throwing describer makes the whole result "?" instead of letting the exception out.
    EXPECT_EQ(FormatQualityText(";1;", [](int) -> QString { throw std::runtime_error("gone"); }),
              "?");
}
