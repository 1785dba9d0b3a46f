#include "platform/net/fieldlist.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Net;

TEST(FieldList, ReadsEveryCodeWithSizesAndKeys)
{
    const FieldDefs fields =
        parseFieldList("  splid:i* splglobalid:s32 nwlid:a* splprice:f splauction:b splselldate:d "
                       "splPhoto:B nwlmessage:m   ");
    const FieldDefs expected = {
        {QStringLiteral("splid"), DataType::Integer, 0, true},
        {QStringLiteral("splglobalid"), DataType::String, 32, false},
        {QStringLiteral("nwlid"), DataType::AutoInc, 0, true},
        {QStringLiteral("splprice"), DataType::Float, 0, false},
        {QStringLiteral("splauction"), DataType::Boolean, 0, false},
        {QStringLiteral("splselldate"), DataType::DateTime, 0, false},
        {QStringLiteral("splPhoto"), DataType::Blob, 0, false},
        {QStringLiteral("nwlmessage"), DataType::Memo, 0, false},
    };
    EXPECT_EQ(fields, expected);
    EXPECT_TRUE(parseFieldList("").isEmpty());
}

TEST(FieldList, ParametersTakeTheirOwnMarkAndPlainStrings)
{
    const QList<Declaration> params =
        parseDeclarations(u"@buyerid:i @amountallowed:f+ @sex:s @from:d+", u"+");
    const QList<Declaration> expected = {
        {QStringLiteral("@buyerid"), DataType::Integer, 0, QChar()},
        {QStringLiteral("@amountallowed"), DataType::Float, 0, u'+'},
        {QStringLiteral("@sex"), DataType::String, 0, QChar()},
        {QStringLiteral("@from"), DataType::DateTime, 0, u'+'},
    };
    EXPECT_EQ(params, expected);
}

TEST(FieldList, RefusesMalformedDeclarations)
{
    const char *const bad[] = {
        "id",          // no code
        ":i",          // no name
        "id:",         // empty code
        "id:x",        // unknown code
        "id:ii",       // a code of two letters
        "id:i+",       // a mark a field list does not know
        "id:*",        // a mark without a code
        "name:s",      // a string field without its size
        "name:s0",     // or with none
        "name:s-4",    //
        "name:s12x",   //
        "photo:B20",   // a size on another type
        "a:i b:f c:q", // one bad item spoils the list
    };
    for (const char *list : bad)
        EXPECT_THROW(parseFieldList(list), std::invalid_argument) << list;
}
