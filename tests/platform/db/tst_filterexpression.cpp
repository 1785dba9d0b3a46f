/*
 * Checks the dataset's filter expressions against a fixed four-row table. A parameterised table
 * pairs filter texts with the ids each must let through. Malformed filters must be refused by
 * setFilter with DataSetError while the previous filter stays in force. An unknown field is
 * reported only at open when the dataset was closed. A filter survives close and open and drops
 * rows whose posted edits no longer pass.
 */
#include "platform/db/dataseterror.h"

#include "testdata.h"

#include <gtest/gtest.h>

using namespace Db;

namespace {

struct FilterCase
{
    const char *name;
    const char *filter;
    QList<qint64> ids;
};

// gtest uses this overload to print a parameter, so a failing case is reported by its name instead
// of as raw bytes.
void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class FilterTable : public ::testing::TestWithParam<FilterCase>
{
};

} // namespace

// The forms the windows build, and the rows each lets through.
TEST_P(FilterTable, GivesTheRightRows)
{
    // Each case opens a fresh dataset, so no filter from another case is left over.
    FakeLink link;
    ClientDataSet ds;
    openWith(ds, link, filterTableAnswer());
    ds.setFilter(QString::fromUtf8(GetParam().filter));
    ds.setFiltered(true);
    EXPECT_EQ(visibleIds(ds), GetParam().ids) << GetParam().filter;
}

// Worked examples: "and before or" reads as id 2 or (id 3 and splstatus 3) and gives only 2, since
// id 3 has status 2, while the parentheses in the next case make it give only 3. "Booleans as 0
// and 1" keeps out rows whose field is null, and a blank filter lets all four rows through.
INSTANTIATE_TEST_SUITE_P(
    Forms, FilterTable,
    ::testing::Values(
        FilterCase{
            "catalogue",
            "(splsendtoxbq = true) AND (splselldate = '14-06-2021') AND (splstatus <> 2) AND "
            "(splstatus <> 3) AND (splstatus <> 5) AND (splstatus <> 6) AND (splstatus <> 8)",
            {1}},
        FilterCase{"overlist",
                   "(splsendtoxbq = true) AND (splselldate = '15-06-2021') AND (splstatus = 3)",
                   {2}},
        FilterCase{"block",
                   "(splsendtoxbq = true) AND (splstatus <> 2) AND (splstatus <> 3) AND (splstatus "
                   "<> 6) AND (splsex='T') AND (splcultivar='123')",
                   {1}},
        FilterCase{"doubled quote", "(splcultivar='O''Hara')", {2}},
        FilterCase{"either-or", "(ID =1) OR (BIDIFIFGROUP =1)", {1, 2, 3}},
        FilterCase{"lower-case or", "(bidactive >= 90) or (bidactive = 4)", {2, 3}},
        FilterCase{"no parentheses", "bidactive = 1 or bidactive = 6", {1, 4}},
        FilterCase{
            "Booleans as 0 and 1, null excluded", "(usrVervallen = 0) and (usrActive = 1)", {1}},
        FilterCase{"upper like",
                   " UPPER(sexdescription) like '%TUL%' AND  UPPER(cnddescription) like '%ROOD%'",
                   {1}},
        FilterCase{"underscore", "UPPER(sexdescription) LIKE 'T_LP%'", {1, 3}},
        FilterCase{"like is case-sensitive", "sexdescription like 'tul%'", {3}},
        FilterCase{"date on or after", "splselldate >= '15-06-2021'", {2}},
        FilterCase{"date before", "splselldate < '15-06-2021'", {1, 3, 4}},
        FilterCase{"range", "splstatus > 1 and splstatus <= 3", {2, 3}},
        FilterCase{"text is case-sensitive", "sexdescription = 'tulpen'", {3}},
        FilterCase{"and before or", "id = 2 or id = 3 and splstatus = 3", {2}},
        FilterCase{"parentheses first", "(id = 2 or id = 3) and splstatus = 2", {3}},
        FilterCase{"false", "splsendtoxbq = False", {3}},
        FilterCase{"Boolean with true text", "usrActive = 'TRUE'", {1, 3, 4}},
        FilterCase{"empty filter", "   ", {1, 2, 3, 4}},
        FilterCase{"text against number", "splcultivar = 12", {4}}));

// Every bad filter is refused when it is set, and the filter in force stays.
TEST(FilterErrors, AreRefusedWhenSetAndLeaveTheFilterAsItWas)
{
    // The list covers syntax faults (unbalanced parentheses or quotes, a missing operand, an
    // unknown operator, trailing text), an unknown field, an impossible date, and values,
    // functions or operands of the wrong type for their field.
    const char *bad[] = {
        "(splstatus = 3",        "splstatus = ",
        "nosuchfield = 1",       "splselldate = '31-02-2021'",
        "splstatus = 'abc'",     "splsex = 'T",
        "splstatus == 3",        "UPPER(splstatus) like '%1%'",
        "splstatus 3",           "and",
        "splstatus = 3 extra",   "splstatus = 3 #",
        "splsex = 3 or",         "()",
        "UPPER(splsex like 'x'", "sexdescription like 3",
        "splsex = splstatus",
    };
    FakeLink link;
    ClientDataSet ds;
    openWith(ds, link, filterTableAnswer());
    // A working filter is set first so each refusal can be checked against it: only id 2 passes
    // splstatus = 3.
    ds.setFilter(QStringLiteral("splstatus = 3"));
    ds.setFiltered(true);
    for (const char *text : bad) {
        EXPECT_THROW(ds.setFilter(QString::fromUtf8(text)), DataSetError) << text;
        EXPECT_EQ(ds.filter(), QStringLiteral("splstatus = 3"));
        EXPECT_EQ(visibleIds(ds), QList<qint64>{2}) << text;
    }
}

TEST(FilterErrors, UnknownFieldOfAClosedDatasetIsReportedAtOpen)
{
    FakeLink link;
    ClientDataSet ds;
    // With the dataset closed there are no fields yet, so setFilter accepts the unknown name and
    // the error comes from open, which leaves the dataset inactive.
    ds.setFilter(QStringLiteral("nosuchfield = 1"));
    ds.setFiltered(true);
    EXPECT_THROW(openWith(ds, link, filterTableAnswer()), DataSetError);
    EXPECT_FALSE(ds.isActive());
    EXPECT_THROW(ds.setFilter(QStringLiteral("(a = ")), DataSetError); // syntax: at once
}

TEST(FilterState, SurvivesCloseAndOpenAndFollowsEdits)
{
    FakeLink link;
    ClientDataSet ds;
    openWith(ds, link, filterTableAnswer());
    ds.setFilter(QStringLiteral("splsex = 'T'"));
    ds.setFiltered(true);
    ds.close();
    // Reopening keeps both the filter text and the filtered flag; ids 1, 2 and 4 have splsex T.
    ds.open();
    EXPECT_EQ(visibleIds(ds), (QList<qint64>{1, 2, 4}));
    ds.first();
    ds.edit();
    // The field is found although its name is given in upper case.
    ds.fieldByName(u"SPLSEX").setString(QStringLiteral("N"));
    ds.post(); // no longer passes: leaves the view
    EXPECT_EQ(visibleIds(ds), (QList<qint64>{2, 4}));
    // Turning the filter off shows all four rows again, including the one edited out of the view.
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 4);
}
