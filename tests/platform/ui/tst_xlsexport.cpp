/*
 * Exports GridSnapshot grids with Xls::exportGrid, or builds an Xls::Workbook and wraps its stream
 * with Xls::compoundFile, then reads each file back with xlrd in a Python child process, so the
 * checks do not depend on the writer reading its own output. Cell types and values come back as
 * JSON and are compared cell by cell with what the grid showed or, with nativeTypes, with typed
 * numbers, dates and booleans. Further cases cover texts at the cell length limit, files large
 * enough to need extra allocation sectors, sheet name cleaning, an empty grid, and failures that
 * must leave an existing file untouched.
 */
#include "platform/ui/xlscompoundfile.h"
#include "platform/ui/xlsexport.h"
#include "platform/ui/xlsworkbook.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Declared in Qt's namespace so gtest finds it by argument-dependent lookup when it prints
// QJsonArray values in failed comparisons.
QT_BEGIN_NAMESPACE
// Readable failure messages.
void PrintTo(const QJsonArray &a, std::ostream *os)
{
    *os << QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}
QT_END_NAMESPACE

namespace {

// xlrd's cell types.
constexpr int Empty = 0;
constexpr int Text = 1;
constexpr int Number = 2;
constexpr int Date = 3;
constexpr int Boolean = 4;

// Reads a workbook with xlrd, independent of our writer, and gives every cell of its first sheet
// as [type, value]; with hashTexts, text values come as the SHA-1 of their UTF-8.
const char *const ReadBackScript = R"PY(
import hashlib, json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
hashed = sys.argv[2] == "hash"
def value(c):
    if hashed and c.ctype == 1:
        return hashlib.sha1(c.value.encode("utf-8")).hexdigest()
    return c.value
print(json.dumps({"sheets": book.nsheets, "name": sheet.name, "datemode": book.datemode,
    "cells": [[[c.ctype, value(c)] for c in sheet.row(r)] for r in range(sheet.nrows)]}))
)PY";

QString python()
{
    // The system interpreter carries python3-xlrd; a python3 earlier on PATH may not.
    return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                 : QStringLiteral("python3");
}

// Runs the script with the file name and a "hash" or "plain" mode, allowing two minutes. On a
// timeout or a non-zero exit it records a failure and returns an empty object, so every later cell
// lookup reads as empty and fails its comparison instead of crashing.
QJsonObject readBack(const QString &fileName, bool hashTexts = false)
{
    QProcess p;
    p.start(python(), {"-c", ReadBackScript, fileName, hashTexts ? "hash" : "plain"});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "xlrd could not read " << fileName.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Looks up the row, then the column. A row past the end gives an undefined value from
// QJsonArray::at, whose toArray is empty, and a column past the row's end returns [Empty, ""]
// directly; both read the same as a cell the writer left out.
QJsonArray cell(const QJsonObject &book, int row, int column)
{
    const QJsonArray rows = book.value("cells").toArray();
    const QJsonArray r = rows.at(row).toArray();
    if (column >= r.size())
        return QJsonArray{Empty, ""};
    return r.at(column).toArray();
}

// What a text cell reads back as; an empty text writes no cell.
QJsonArray textCell(const QString &text)
{
    return text.isEmpty() ? QJsonArray{Empty, ""} : QJsonArray{Text, text};
}

// fieldName is the lower-cased caption, e.g. "PRIJS" gives "prijs"; width defaults to 80.
GridSnapshot::Column column(const QString &caption, GridSnapshot::DisplayKind kind,
                            GridSnapshot::NativeType native, int width = 80)
{
    GridSnapshot::Column c;
    c.caption = caption;
    c.fieldName = caption.toLower();
    c.width = width;
    c.kind = kind;
    c.nativeType = native;
    return c;
}

// texts are what the grid showed and values the data the native export may use instead; kind is
// left at its default.
GridSnapshot::Row dataRow(const QStringList &texts, const QVariantList &values)
{
    GridSnapshot::Row r;
    r.texts = texts;
    r.values = values;
    return r;
}

GridSnapshot::Row groupRow(int level, const QString &text)
{
    GridSnapshot::Row r;
    r.kind = GridSnapshot::Row::Kind::Group;
    r.level = level;
    r.text = text;
    return r;
}

// A small lot list as a grid grouped by cultivar shows it, with one collapsed group.
GridSnapshot lotGrid()
{
    using K = GridSnapshot::DisplayKind;
    using N = GridSnapshot::NativeType;
    GridSnapshot g;
    // Each column pairs a display kind with a native type: a number shown as text, text with no
    // native type, currency, date, date-time, and a boolean under an image display.
    g.columns = {column("PARTIJ", K::Text, N::Number),    column("MAAT", K::Text, N::None),
                 column("PRIJS", K::Currency, N::Number), column("DATUM", K::Date, N::Date),
                 column("TIJD", K::Date, N::DateTime),    column("OF", K::Image, N::Boolean)};
    g.groupLevels = 1;
    // Noon is half a day, so its serial number is the date's plus 0.5.
    const QDateTime noon(QDate(2026, 12, 13), QTime(12, 0));
    // With the caption in sheet row 0, these rows land in sheet rows 1 to 6. The Tulipa group is
    // at 1, lots 1001 and 1002 at 2 and 3, the Narcis and Crocus groups at 4 and 5, and the abc
    // lot at 6, which are the indices the native test uses.
    g.rows = {
        groupRow(0, "CULTIVAR : Tulipa Apeldoorn (2)"),
        dataRow({"1001", "12/+", "12.50", "13-12-2026", "13-12-2026 12:00:00", "True"},
                {1001, "12/+", 12.5, QDate(2026, 12, 13), noon, true}),
        dataRow({"1002", "10/12 é", "", "", "", ""},
                {1002, "10/12 é", QVariant(), QVariant(), QVariant(), false}),
        groupRow(0, "CULTIVAR : Narcis € (1)"), // collapsed: its row is not in the snapshot
        groupRow(0, "CULTIVAR : Crocus (1)"),
        dataRow({"abc", "  spaties  ", "7.00", "01-01-1900", "x", "nee"},
                {"abc", "  spaties  ", 7, QDate(1900, 1, 1), "x", "nee"}),
    };
    // When footers are exported, the footer is one more sheet row after the last snapshot row; its
    // empty texts write no cell.
    g.hasFooter = true;
    g.footerTexts = {"3", "", "19.50", "", "", ""};
    return g;
}

TEST(XlsExport, EveryCellHoldsTheDisplayedText)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("lots.xls");
    const GridSnapshot grid = lotGrid();
    QString error;
    // Default options write every cell as text, the footer included.
    ASSERT_TRUE(Xls::exportGrid(grid, file, {}, &error)) << error.toStdString();

    const QJsonObject book = readBack(file);
    ASSERT_EQ(book.value("sheets").toInt(), 1);
    // Without a sheetName option the sheet is named Blad1.
    EXPECT_EQ(book.value("name").toString(), "Blad1");
    const QJsonArray rows = book.value("cells").toArray();
    // The caption row, one sheet row per snapshot row with group rows included, and the footer
    // row.
    ASSERT_EQ(rows.size(), 1 + grid.rows.size() + 1);

    for (int c = 0; c < grid.columns.size(); ++c)
        EXPECT_EQ(cell(book, 0, c), (QJsonArray{Text, grid.columns.at(c).caption})) << c;
    for (int r = 0; r < grid.rows.size(); ++r) {
        const GridSnapshot::Row &row = grid.rows.at(r);
        for (int c = 0; c < grid.columns.size(); ++c) {
            QString expected;
            // A group row writes its text in the first column only; its other columns stay empty.
            if (row.kind == GridSnapshot::Row::Kind::Group)
                expected = c == 0 ? row.text : QString();
            else
                expected = row.texts.at(c);
            const QJsonArray want =
                expected.isEmpty() ? QJsonArray{Empty, ""} : QJsonArray{Text, expected};
            EXPECT_EQ(cell(book, r + 1, c), want) << "row " << r << " column " << c;
        }
    }
    const int footer = 1 + int(grid.rows.size());
    for (int c = 0; c < grid.columns.size(); ++c) {
        EXPECT_EQ(cell(book, footer, c), textCell(grid.footerTexts.at(c))) << c;
    }
}

TEST(XlsExport, NativeTypesWhereTheColumnAsksAndTheValueAllows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("native.xls");
    Xls::ExportOptions options;
    options.nativeTypes = true;
    options.footers = false;
    options.sheetName = "TRANSACTIES";
    // Turning footers off drops the footer row, and sheetName replaces the default name.
    ASSERT_TRUE(Xls::exportGrid(lotGrid(), file, options));

    const QJsonObject book = readBack(file);
    EXPECT_EQ(book.value("name").toString(), "TRANSACTIES");
    // Datemode 0 is xlrd's 1900 date system, whose serial numbers count days from 1899-12-30.
    EXPECT_EQ(book.value("datemode").toInt(), 0);
    ASSERT_EQ(book.value("cells").toArray().size(), 7); // no footer row
    // The day count from 1899-12-30 to 2026-12-13 is the serial number the DATUM cell must carry;
    // TIJD at noon adds 0.5 to it.
    const double day = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 13));

    struct Case
    {
        int row;
        int column;
        QJsonArray want;
    };
    // A value is written natively only where the column's native type and the value's own type
    // agree; otherwise the displayed text stands, and a null value writes nothing.
    const Case cases[] = {
        {2, 0, {Number, 1001}},
        {2, 1, {Text, "12/+"}}, // the column asks for text
        {2, 2, {Number, 12.5}},
        {2, 3, {Date, day}},
        {2, 4, {Date, day + 0.5}},
        {2, 5, {Boolean, 1}},
        {3, 2, {Empty, ""}}, // null stays empty
        {3, 3, {Empty, ""}},
        {3, 5, {Boolean, 0}},
        {6, 0, {Text, "abc"}},        // text in a number column keeps its text
        {6, 2, {Number, 7}},          // an integer in a currency column
        {6, 3, {Text, "01-01-1900"}}, // before Excel's false leap day: text
        {6, 4, {Text, "x"}},
        {6, 5, {Text, "nee"}},
        {1, 0, {Text, "CULTIVAR : Tulipa Apeldoorn (2)"}},
        {4, 0, {Text, "CULTIVAR : Narcis € (1)"}},
        {5, 0, {Text, "CULTIVAR : Crocus (1)"}},
        {5, 1, {Empty, ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cell(book, c.row, c.column), c.want) << c.row << "," << c.column;
}

TEST(XlsExport, LongAndWideTextsSurviveRecordAndSectorBoundaries)
{
    // 180 texts of the longest length a cell holds, half of them beyond Latin-1: the string table
    // runs over many continuation records and the file needs more than 109 allocation sectors.
    GridSnapshot grid;
    grid.columns = {
        column("TEKST", GridSnapshot::DisplayKind::Text, GridSnapshot::NativeType::None),
        column("NR", GridSnapshot::DisplayKind::Text, GridSnapshot::NativeType::None)};
    QStringList texts;
    // Even rows repeat a Latin-1 unit and odd rows one with a euro sign; each text is built past
    // 40000 characters and then cut to 32767.
    for (int i = 0; i < 180; ++i) {
        QString t;
        const QString unit =
            i % 2 ? QStringLiteral("€uro-%1;").arg(i) : QStringLiteral("bol-%1-é;").arg(i);
        while (t.size() < 40000)
            t += unit;
        t.truncate(32767);
        texts << t;
        grid.rows << dataRow({t, QString::number(i)}, {});
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("long.xls");
    ASSERT_TRUE(Xls::exportGrid(grid, file));
    // A compound file header lists 109 FAT sectors, and each 512-byte FAT sector maps 128 sectors.
    // A file over 109 × 128 × 512 = 7,143,424 bytes therefore needs allocation sectors beyond
    // those the header lists.
    EXPECT_GT(QFileInfo(file).size(), 109LL * 128 * 512);

    // The hashed read-back keeps the JSON small; each text is compared by the SHA-1 of its UTF-8,
    // computed here the same way.
    const QJsonObject book = readBack(file, true);
    // The caption row plus the 180 data rows.
    ASSERT_EQ(book.value("cells").toArray().size(), 181);
    for (int i = 0; i < texts.size(); ++i) {
        const QString sha = QString::fromLatin1(
            QCryptographicHash::hash(texts.at(i).toUtf8(), QCryptographicHash::Sha1).toHex());
        EXPECT_EQ(cell(book, i + 1, 0), (QJsonArray{Text, sha})) << i;
    }
}

TEST(XlsExport, SheetNamesOverlongTextsAndEmptyGrids)
{
    Xls::Workbook book("a[b]:c*d?e/f\\g-with-a-name-longer-than-thirty-one");
    // 40000 characters exceed the 32767 a cell holds. This cell is overwritten on the next line,
    // while the one at row 2, column 3 is read back cut to 32767.
    book.setText(0, 0, QString(40000, 'x'));
    book.setText(0, 0, "laatste"); // a cell set twice keeps its last value
    book.setText(2, 3, QString(40000, 'y'));
    QTemporaryDir dir;
    const QString file = dir.filePath("small.xls");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The workbook stream goes into a compound file under the stream name Workbook, written
    // directly to test Workbook without exportGrid.
    f.write(Xls::compoundFile("Workbook", book.workbookStream()));
    f.close();
    const QJsonObject small = readBack(file);
    EXPECT_EQ(small.value("name").toString(), "abcdefg-with-a-name-longer-than");
    EXPECT_EQ(cell(small, 0, 0), (QJsonArray{Text, "laatste"}));
    EXPECT_EQ(cell(small, 2, 3), (QJsonArray{Text, QString(32767, 'y')}));

    // A default GridSnapshot has no columns or rows and still gives a readable file with one empty
    // sheet.
    ASSERT_TRUE(Xls::exportGrid(GridSnapshot(), file));
    const QJsonObject empty = readBack(file);
    EXPECT_EQ(empty.value("sheets").toInt(), 1);
    EXPECT_TRUE(empty.value("cells").toArray().isEmpty());
}

TEST(XlsExport, FailureLeavesAnExistingFileAndTellsWhy)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bestaand.xls");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("oud");
    f.close();

    GridSnapshot tooLong;
    tooLong.columns = {
        column("A", GridSnapshot::DisplayKind::Text, GridSnapshot::NativeType::None)};
    tooLong.rows.resize(Xls::Workbook::MaxRows); // plus the caption row: one too many
    QString error;
    EXPECT_FALSE(Xls::exportGrid(tooLong, file, {}, &error));
    // The error names the sheet's row limit, and the existing file keeps its old content.
    EXPECT_TRUE(error.contains("65536")) << error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "oud");
    f.close();

    error.clear();
    // A directory that does not exist and an empty file name each fail with a message.
    EXPECT_FALSE(Xls::exportGrid(lotGrid(), dir.filePath("geen/map/lots.xls"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(Xls::exportGrid(lotGrid(), QString(), {}, &error));
    EXPECT_FALSE(error.isEmpty());

    // MaxRows - 1 data rows plus the caption fill the sheet exactly, and this export must succeed.
    tooLong.rows.resize(Xls::Workbook::MaxRows - 1); // exactly the sheet's limit
    EXPECT_TRUE(Xls::exportGrid(tooLong, file, {}, &error)) << error.toStdString();
}

} // namespace
