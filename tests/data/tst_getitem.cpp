/*
 * Checks Getitem, which cuts the first item off a string up to a delimiter, returns it, and leaves
 * only the text after the delimiter. A text without the delimiter is returned whole and leaves an
 * empty rest.
 */
#include "data/MOXUtil.h"

#include <gtest/gtest.h>

namespace {

// Repeated calls walk the items in order; once the text is empty, a further call gives an empty
// item.
TEST(Getitem, SplitsOffOneItemPerCall)
{
    QString text = QStringLiteral("T;1;2");
    EXPECT_EQ(Getitem(text, QStringLiteral(";")), QStringLiteral("T"));
    EXPECT_EQ(text, QStringLiteral("1;2"));
    EXPECT_EQ(Getitem(text, QStringLiteral(";")), QStringLiteral("1"));
    EXPECT_EQ(Getitem(text, QStringLiteral(";")), QStringLiteral("2"));
    EXPECT_EQ(text, QString());
    EXPECT_EQ(Getitem(text, QStringLiteral(";")), QString());
}

struct Case
{
    const char *text;
    const char *delimiter;
    const char *item;
    const char *rest;
};

// Names the case in the test output instead of its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << '"' << c.text << "\" by \"" << c.delimiter << '"';
}

class GetitemTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(GetitemTest, ItemAndRest)
{
    const Case c = GetParam();
    QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(Getitem(text, QString::fromUtf8(c.delimiter)), QString::fromUtf8(c.item));
    EXPECT_EQ(text, QString::fromUtf8(c.rest));
}

// A text that starts with the delimiter gives an empty item, and a trailing delimiter leaves an
// empty rest. A delimiter of several characters is cut off whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetitemTest,
    ::testing::Values(Case{"CATALOG;05/06/2021", ";", "CATALOG", "05/06/2021"},
                      Case{"NEXTMATCH;1;2;3", ";", "NEXTMATCH", "1;2;3"},
                      Case{"MATCH", ";", "MATCH", ""}, Case{";value", ";", "", "value"},
                      Case{"key;", ";", "key", ""}, Case{"", ";", "", ""},
                      Case{"a::b::c", "::", "a", "b::c"},
                      // An empty delimiter never occurs, so a caller's loop still ends.
                      Case{"a;b", "", "a;b", ""}));

} // namespace
