/*
 * Builds a DataGrid over a QStandardItemModel of 30 lots that is grouped and filtered, with one
 * group collapsed and a display-text handler on the price. It then checks that snapshot() carries
 * what the grid shows into the XLS export, the native-typed export and the PDF report. Expected
 * values come from the grid itself through displayRow, cellText and footerText, so the export is
 * compared with the display rather than with fixed strings.
 */
#include "platform/ui/datagrid.h"
#include "platform/ui/printreport.h"
#include "platform/ui/xlsexport.h"
#include "support/readback.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A lot list as the catalogue shows it: grouped by cultivar, one group collapsed, the price
// through a display-text handler, a footer sum of the boxes, the price column filtered.
class LotGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model.setHorizontalHeaderLabels(
            {"splid", "cultivarname", "sizename", "splboxes", "splsaleprice"});
        // Row i gets cultivar i % 3, size "12/+" on odd i, boxes 10 + i and price 12.5 + i, except
        // row 4, whose price is null; e.g. i = 5 is lot 1005, Pinocchio, 12/+.
        const char *cultivars[] = {"Apeldoorn", "Tete-a-tete", "Pinocchio"};
        for (int i = 0; i < 30; ++i) {
            QList<QStandardItem *> row;
            for (const QVariant &v : {QVariant(1000 + i), QVariant(cultivars[i % 3]),
                                      QVariant(i % 2 ? "12/+" : "10/12"), QVariant(10 + i),
                                      i == 4 ? QVariant() : QVariant(12.5 + i)}) {
                auto *item = new QStandardItem;
                item->setData(v, Qt::EditRole);
                row << item;
            }
            m_model.appendRow(row);
        }
        // Returns the index addColumn gives; every column also gets vertical centring.
        auto add = [this](const char *caption, const char *field, Qt::Alignment align,
                          GridSnapshot::NativeType native) {
            GridColumn c;
            c.caption = caption;
            c.fieldName = field;
            c.width = 80;
            c.alignment = align | Qt::AlignVCenter;
            c.nativeType = native;
            return m_grid.addColumn(c);
        };
        using N = GridSnapshot::NativeType;
        add("PARTIJ", "splid", Qt::AlignLeft, N::Number);
        m_cultivar = add("CULTIVAR", "cultivarname", Qt::AlignLeft, N::None);
        add("MAAT", "sizename", Qt::AlignLeft, N::None);
        m_boxes = add("AANTAL", "splboxes", Qt::AlignRight, N::Number);
        const int price = add("PRIJS", "splsaleprice", Qt::AlignRight, N::Number);
        // The price shows the model value with two decimals in at least five characters, e.g. 13.5
        // gives "13.50", and nothing for a null price; the text passed to the handler is ignored.
        m_grid.setColumnDisplayText(price, [this, price](int sourceRow, const QString &) {
            const QVariant v = m_grid.value(sourceRow, price);
            return v.isNull() ? QString() : QString::asprintf("%5.2f", v.toDouble());
        });
        // The footer sums the boxes with format "0".
        GridSummary sum;
        sum.kind = GridSummary::Kind::Sum;
        sum.format = "0";
        m_grid.setColumnSummary(m_boxes, sum);
        m_grid.setFooterVisible(true);
        m_grid.setModel(&m_model);
        m_grid.resize(800, 600);
        m_grid.groupBy(m_cultivar);
        m_grid.expandAll();
        m_grid.setColumnFilterValues(2, {"12/+"}); // MAAT
        // displayRowCount is read again on each pass, because collapsing Pinocchio removes its
        // lots from the displayed rows.
        for (int r = 0; r < m_grid.displayRowCount(); ++r) {
            const GridRowRef ref = m_grid.displayRow(r);
            if (ref.isGroup() && ref.groupText == "Pinocchio")
                m_grid.setGroupExpanded(r, false);
        }
    }

    QStandardItemModel m_model;
    DataGrid m_grid;
    int m_cultivar = -1;
    int m_boxes = -1;
};

TEST_F(LotGrid, ExportHoldsEveryRowAndCellAsTheGridShowsIt)
{
    const GridSnapshot snap = m_grid.snapshot();
    // The snapshot has one row per displayed row, so sheet row r + 1 matches display row r.
    ASSERT_EQ(snap.rows.size(), m_grid.displayRowCount());
    QTemporaryDir dir;
    const QString file = dir.filePath("catalogus.xls");
    QString error;
    ASSERT_TRUE(Xls::exportGrid(snap, file, {}, &error)) << error.toStdString();
    const QJsonArray cells = xlrdCells(file);
    // The caption row, every displayed row, and the footer row.
    ASSERT_EQ(cells.size(), 1 + m_grid.displayRowCount() + 1);

    for (int c = 0; c < snap.columns.size(); ++c)
        EXPECT_EQ(xlrdText(cells, 0, c), snap.columns.at(c).caption);
    int groups = 0;
    int collapsed = 0;
    for (int r = 0; r < m_grid.displayRowCount(); ++r) {
        const GridRowRef ref = m_grid.displayRow(r);
        if (ref.isGroup()) {
            ++groups;
            EXPECT_EQ(xlrdText(cells, r + 1, 0), m_grid.cellText(r, 0)) << r;
            EXPECT_TRUE(xlrdText(cells, r + 1, 0).startsWith("CULTIVAR : ")) << r;
            // Counts the Pinocchio group; it is collapsed, but its header row is still displayed.
            collapsed += ref.groupText == "Pinocchio";
            continue;
        }
        for (int c = 0; c < snap.columns.size(); ++c) {
            // Snapshot columns are matched to grid columns by field name, not by position.
            const int gridColumn = m_grid.columnByField(snap.columns.at(c).fieldName);
            EXPECT_EQ(xlrdText(cells, r + 1, c), m_grid.cellText(r, gridColumn)) << r << "," << c;
        }
    }
    EXPECT_EQ(groups, 3);
    EXPECT_EQ(collapsed, 1);
    const int footer = 1 + m_grid.displayRowCount();
    for (int c = 0; c < snap.columns.size(); ++c) {
        const int gridColumn = m_grid.columnByField(snap.columns.at(c).fieldName);
        EXPECT_EQ(xlrdText(cells, footer, c), m_grid.footerText(gridColumn)) << c;
    }
    // 15 lots of size 12/+, five of them in the collapsed group: ten data rows remain.
    EXPECT_EQ(m_grid.displayRowCount() - groups, 10);
}

TEST_F(LotGrid, NativeExportKeepsNumbersWhereTheDisplayIsText)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("native.xls");
    Xls::ExportOptions options;
    options.nativeTypes = true;
    ASSERT_TRUE(Xls::exportGrid(m_grid.snapshot(), file, options));
    const QJsonArray cells = xlrdCells(file);
    const GridSnapshot snap = m_grid.snapshot();
    for (int r = 0; r < snap.rows.size(); ++r) {
        const GridSnapshot::Row &row = snap.rows.at(r);
        if (row.kind != GridSnapshot::Row::Kind::Data)
            continue;
        // Column 0 is PARTIJ, whose native type is Number. In each data row it must read back as
        // xlrd type 2 holding the model's lot number, although the grid shows it as text.
        const QJsonArray lot = cells.at(r + 1).toArray().at(0).toArray();
        EXPECT_EQ(lot.at(0).toInt(), 2) << r; // a number
        EXPECT_EQ(lot.at(1).toDouble(), row.values.at(0).toDouble()) << r;
    }
}

TEST_F(LotGrid, PrintShowsTheTitleAndEveryShownRow)
{
    // pdftotext turns the PDF into plain text that can be searched.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ReportSettings settings;
    settings.title = "CATALOGUS";
    QTemporaryDir dir;
    const QString file = dir.filePath("catalogus.pdf");
    // printToPdf is expected to return 1 for this grid.
    ASSERT_EQ(PrintReport::printToPdf(m_grid.snapshot(), settings, file), 1);
    QProcess p;
    p.start("pdftotext", {file, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("CATALOGUS"));
    // The first-column text of each displayed row, group rows included, must appear in the PDF
    // text.
    for (int r = 0; r < m_grid.displayRowCount(); ++r)
        EXPECT_TRUE(text.contains(m_grid.cellText(r, 0))) << r;
    // 1005 is a Pinocchio lot of size 12/+, so it sits inside the collapsed group.
    EXPECT_FALSE(text.contains("1005")) << "rows of a collapsed group are not printed";
}

} // namespace
