/*
 * Checks that a data grid's arrangement survives a round trip through a layout file, and that a
 * file that cannot be read or written leaves the grid unchanged. It also renders a styled, grouped
 * and filtered grid to screenshots. GridLotWindow supplies the grid and a col() lookup by column
 * name, which every step uses instead of fixed indexes.
 */
#include "tst_gridlots.h"

#include "platform/ui/gridlayout.h"
#include "support/screenshot.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

TEST(DataGridLayout, SavedAndRestoredGivesTheSameArrangement)
{
    // The temporary folder and the layout file in it are removed when the test ends, so each run
    // starts without a saved layout.
    QTemporaryDir dir;
    const QString file = dir.filePath("layoutV3000.ind");
    GridLotWindow a;
    a.grid->moveColumn(a.col("Kweker"), 0);
    a.grid->setColumnVisible(a.col("sizename"), false);
    a.grid->setColumnWidth(a.col("cultivarname"), 222);
    a.grid->groupBy(a.col("sexname"));
    // The first sort key is the grouping column, descending, so the restored grid must keep the
    // sort order as well as the key list.
    a.grid->setSortKeys(
        {{a.col("sexname"), Qt::DescendingOrder}, {a.col("splboxes"), Qt::AscendingOrder}});
    a.grid->setColumnFilterValues(a.col("Kweker"), {"BAKKER", "SMIT"});
    GridColumn extra;
    extra.name = "BI";
    extra.caption = "BI";
    extra.fieldName = "splRest";
    extra.visible = false;
    // The column is added hidden and then shown, so window b, which lacks it, must both create it
    // and restore its visibility.
    a.grid->addColumn(extra);
    a.grid->setColumnVisible(a.grid->columnByName("BI"), true);
    QString error;
    ASSERT_TRUE(a.grid->saveLayout(file, &error)) << error.toStdString();

    GridLotWindow b; // the window as designed, without the BI column
    // The spy is attached before the restore, so the count at 40 means the restore reports a
    // grouping change once, not once per restored part.
    QSignalSpy grouping(b.grid, &DataGrid::groupingChanged);
    ASSERT_TRUE(b.grid->restoreLayout(file, &error)) << error.toStdString();
    EXPECT_EQ(grouping.count(), 1);
    ASSERT_EQ(b.grid->columnCount(), a.grid->columnCount()); // the missing column was created
    for (int c = 0; c < a.grid->columnCount(); ++c) {
        EXPECT_EQ(b.grid->column(c).name, a.grid->column(c).name);
        EXPECT_EQ(b.grid->isColumnVisible(c), a.grid->isColumnVisible(c)) << c;
        EXPECT_EQ(b.grid->column(c).width, a.grid->column(c).width) << c;
    }
    EXPECT_EQ(b.grid->columnOrder(), a.grid->columnOrder());
    EXPECT_EQ(b.grid->groupColumns(), a.grid->groupColumns());
    EXPECT_EQ(b.grid->sortKeys(), a.grid->sortKeys());
    EXPECT_EQ(b.grid->filter(), a.grid->filter());
    // Both grids are expanded so that every group row and data row is displayed before the rows
    // are compared one by one.
    b.grid->expandAll();
    a.grid->expandAll();
    EXPECT_EQ(b.grid->snapshot().rows.size(), a.grid->snapshot().rows.size());
    for (int r = 0; r < a.grid->displayRowCount(); ++r)
        EXPECT_EQ(b.grid->cellText(r, 0), a.grid->cellText(r, 0)) << r;
    EXPECT_EQ(b.grid->cellText(0, 0), "GROEP : TULP");
    // Only rows whose Kweker is BAKKER or SMIT pass the filter, which leaves 4 data rows.
    EXPECT_EQ(b.grid->dataRowCount(), 4);
}

TEST(DataGridLayout, AFileThatCannotBeUsedLeavesTheGridAsItWas)
{
    QTemporaryDir dir;
    GridLotWindow w;
    w.grid->groupBy(w.col("sexname"));
    const QList<int> order = w.grid->columnOrder();
    QString error;
    // The file does not exist, so the restore fails with a message, and the grouping and column
    // order set before must stay.
    EXPECT_FALSE(w.grid->restoreLayout(dir.filePath("missing.ind"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(w.grid->groupColumns(), QList<int>{w.col("sexname")});
    EXPECT_EQ(w.grid->columnOrder(), order);
    // A file stands where the folder should be.
    ASSERT_TRUE(w.grid->saveLayout(dir.filePath("a.ind")));
    // a.ind is a regular file here, so a path beneath it cannot be created and the save must fail.
    EXPECT_FALSE(w.grid->saveLayout(dir.filePath("a.ind") + "/x.ind", &error));
}

// A grouped, filtered grid with footers as a buyer sees it, written to a PNG to look at.
TEST(DataGridLayout, ScreenshotOfAGroupedFilteredGridWithFooters)
{
    GridLotWindow w;
    GridStyles styles;
    styles.selectedRow = QColor(0, 128, 255);
    styles.selectedText = Qt::white;
    styles.inactiveSelectedRow = QColor(0, 128, 255);
    styles.inactiveSelectedText = Qt::white;
    w.grid->setStyles(styles);
    const int rest = w.col("splRest");
    // The handler captures w by reference and is called per cell with a source row. It colours the
    // splRest cells whose value is above zero.
    w.grid->setCellStyleHandler([&](const GridCellInfo &cell, GridCellStyle &style) {
        if (cell.column == rest && w.grid->value(cell.sourceRow, rest).toInt() > 0) {
            style.background = QColor(108, 108, 255);
            style.text = Qt::white;
        }
    });
    w.grid->setFitToWidth(true);
    w.window.show();
    // The window has to be exposed first, or the screenshot could capture nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    ASSERT_TRUE(saveScreenshot(w.window, QStringLiteral("datagrid-plain")));
    w.grid->setColumnFilterValues(w.col("Kweker"), {"BAKKER", "DE VRIES", "JANSEN"});
    w.grid->groupBy(w.col("sexname"));
    w.grid->sortBy(w.col("splboxes"), Qt::DescendingOrder);
    w.grid->expandAll();
    w.grid->setFocusedSourceRow(4);
    ASSERT_TRUE(saveScreenshot(w.window, QStringLiteral("datagrid-grouped")));
    // The footer sums splboxes over the rows left by the three-grower filter only.
    EXPECT_EQ(w.grid->footerText(w.col("splboxes")), "188");
}
