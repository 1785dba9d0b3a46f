/*
 * Tests the grid's number formatting by display pattern, under the C locale and a Dutch locale,
 * and its LIKE matching with % and _. It also tests that a layout file written with every part set
 * reads back the same, and that missing, foreign or unwritable files are refused.
 */
#include "platform/ui/gridfilter.h"
#include "platform/ui/gridlayout.h"
#include "platform/ui/gridnumberformat.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(GridNumberFormat, FollowsTheDisplayFormatsOfTheWindows)
{
    // With the C locale the comma and period in a pattern come out as they are typed; 401 shows
    // that they follow the locale instead.
    QLocale::setDefault(QLocale::c());
    struct Case
    {
        const char *pattern;
        double value;
        const char *text;
    };
    // The sections after ';' are for negative values and then for zero. So -1500 in ",0;(,0)"
    // gives "(1,500)" without its own minus sign, and 0 in "0;-0;'nul'" gives the quoted text. '#'
    // writes no leading zero, so 0 in "#.00" gives ".00". An empty pattern uses no grouping.
    const Case cases[] = {
        {"0", 1234.5, "1235"},
        {"0", -0.4, "0"},
        {"0.00", 12.5, "12.50"},
        {"0.00;-0.00", -3.456, "-3.46"},
        {"#.00", 0, ".00"},
        {"#.00", 1234.567, "1234.57"},
        {",0;(,0)", 1234567, "1,234,567"},
        {",0;(,0)", -1500, "(1,500)"},
        {",0.00;-,0.00", 1000, "1,000.00"},
        {"\xe2\x82\xac ,0.00;\xe2\x82\xac -,0.00", -1234.5, "\xe2\x82\xac -1,234.50"},
        {"0.##", 2.5, "2.5"},
        {"0.##", 2, "2"},
        {"0;-0;'nul'", 0, "nul"},
        {"", 1.5, "1.5"},
        {"", 100000, "100000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gridFormatNumber(QString::fromUtf8(c.pattern), c.value),
                  QString::fromUtf8(c.text))
            << c.pattern << " " << c.value;
}

TEST(GridNumberFormat, UsesTheLocaleSeparators)
{
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    EXPECT_EQ(gridFormatNumber(",0.00", 1234.5), "1.234,50");
    EXPECT_EQ(gridFormatNumber("", 1.5), "1,5");
    // The default locale is process-wide, so it is set back for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

TEST(GridLike, PercentAndUnderscoreWithExactCase)
{
    struct Case
    {
        const char *text;
        const char *pattern;
        bool match;
        Qt::CaseSensitivity cs = Qt::CaseSensitive;
    };
    // '%' matches any run of characters, including none, and '_' matches exactly one. So "%AB"
    // needs the text to end in AB and fails on "ABABC", and "_" fails on an empty text.
    const Case cases[] = {
        {"JANSEN", "%ANS%", true},
        {"JANSEN", "%ans%", false},
        {"JANSEN", "%ans%", true, Qt::CaseInsensitive},
        {"Jansen", "jAN_EN", true, Qt::CaseInsensitive},
        {"Jansen", "jAN_ENS", false, Qt::CaseInsensitive},
        {"Jansen", "J_nsen", true},
        {"Jansen", "J_sen", false},
        {"", "%", true},
        {"", "_", false},
        {"ABAB", "%AB", true},
        {"ABABC", "%AB", false},
        {"A%B", "A%B", true},
        {"123", "%2%", true},
        {"aXbXc", "a%b%c", true},
        {"aXbXc", "a%c%b", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gridLikeMatch(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern), c.cs),
                  c.match)
            << c.text << " like " << c.pattern
            << (c.cs == Qt::CaseInsensitive ? " (any case)" : "");
}

TEST(GridLayoutFile, WritesAndReadsEveryPart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("layout.ind");
    GridLayoutState state;
    // The caption and the filter value hold '=', ';', brackets and quotes, so the file must store
    // them in a form that reads back unchanged.
    state.columns = {{"splid", "PARTIJ", "splid", 60, true, 1, {GridSummary::Kind::Count, "0"}},
                     {"Kweker", "KWEKER = grower; [x]", "Kweker", 0, false, 0, {}}};
    state.sort = {{"splid", Qt::DescendingOrder}};
    state.grouping = {"Kweker"};
    state.filter.join = GridFilter::Join::Or;
    state.filter.conditions = {{"Kweker", GridFilterCondition::Op::Like, "%a'b\"c=;%"}};
    ASSERT_TRUE(writeGridLayout(file, state, nullptr));

    QString error;
    const auto read = readGridLayout(file, &error);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->columns.size(), 2);
    EXPECT_EQ(read->columns.at(1).caption, "KWEKER = grower; [x]");
    EXPECT_FALSE(read->columns.at(1).visible);
    EXPECT_EQ(read->columns.at(0).width, 60);
    EXPECT_EQ(read->columns.at(0).position, 1);
    EXPECT_EQ(read->columns.at(0).summary.kind, GridSummary::Kind::Count);
    ASSERT_EQ(read->sort.size(), 1);
    EXPECT_EQ(read->sort.at(0).order, Qt::DescendingOrder);
    EXPECT_EQ(read->grouping, QStringList{"Kweker"});
    EXPECT_EQ(read->filter, state.filter);
}

TEST(GridLayoutFile, WritingReplacesTheFileAndBadFilesAreRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("layout.ind");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Stale]\nkey=1\n");
    }
    // The file already holds a Stale section, and writing must replace the whole file rather than
    // add to it.
    ASSERT_TRUE(writeGridLayout(file, GridLayoutState{}, nullptr));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("Stale"));

    QString error;
    EXPECT_FALSE(readGridLayout(dir.filePath("missing.ind"), &error));
    EXPECT_FALSE(error.isEmpty());
    const QString other = dir.filePath("other.ini");
    QFile o(other);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("[AANVOERFILTER]\nactief=1\n");
    o.close();
    // A file holding only another section is refused as a layout.
    EXPECT_FALSE(readGridLayout(other, &error));
    EXPECT_FALSE(writeGridLayout(file + "/x.ind", GridLayoutState{}, &error));
}
