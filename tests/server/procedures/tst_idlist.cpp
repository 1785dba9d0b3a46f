/*
 * Checks Procedures::parseIdList against a table of inputs. Blank text yields an empty list.
 * Comma-separated positive decimal ids, with optional whitespace and either bare or inside one
 * matching pair of parentheses, yield those ids in their given order. Every other text yields no
 * list at all.
 */
#include "procedures/idlist.h"

#include <gtest/gtest.h>

TEST(IdList, ReadsOnlyParenthesisedDecimalIdsAboveZero)
{
    using Ids = QList<qint64>;
    const struct
    {
        const char *text;
        // std::nullopt marks a refused text, and an empty Ids marks an accepted text with no ids,
        // so the two outcomes are checked apart.
        std::optional<Ids> ids;
    } cases[] = {
        {"", Ids{}},
        {"   ", Ids{}},
        {"(12, 7, 31)", Ids{12, 7, 31}},
        {"(12)", Ids{12}},
        {"12,7", Ids{12, 7}},
        {" ( 12 ,7 ) ", Ids{12, 7}},
        {"()", std::nullopt},
        {"(12, )", std::nullopt},
        {"(0)", std::nullopt},
        {"(-3)", std::nullopt},
        {"(+3)", std::nullopt},
        {"(0x1F)", std::nullopt},
        {"($1F)", std::nullopt},
        {"(1.5)", std::nullopt},
        {"(12", std::nullopt},
        {"12)", std::nullopt},
        {"((12))", std::nullopt},
        {"(1) OR 1=1", std::nullopt},
        {"(1); DROP TABLE TBLCULTIVARS", std::nullopt},
        {"(1 2)", std::nullopt},
        {"(99999999999999999999)", std::nullopt},
    };
    // Streaming c.text names the failing input, since all cases share one test.
    for (const auto &c : cases)
        EXPECT_EQ(Procedures::parseIdList(QString::fromLatin1(c.text)), c.ids) << c.text;
}
