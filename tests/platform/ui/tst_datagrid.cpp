/*
 * Exercises DataGrid on the lot model of GridLotWindow. Covered are column fields and formats,
 * grouping by display text, sorting, column filters and filter conditions, footer summaries, and
 * cell styles. Also covered are focus and hit reporting, held updates, user resize and move,
 * fit-to-width layout, the customize dialog and rebinding. Most checks read the grid's own
 * accessors such as displayRow, cellText, footerText and snapshot, and several also query the
 * view's model. dataColumn and groupTexts walk the display rows and keep only data rows or only
 * group rows, so expectations need not know where group headers sit.
 */
#include "tst_gridlots.h"

#include "platform/ui/gridcustomizedialog.h"
#include "platform/ui/gridfilterpopup.h"
#include "platform/ui/gridgroupbox.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/gridviewmodel.h"
#include "support/modalwindow.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

QStringList dataColumn(const DataGrid &grid, int column)
{
    QStringList texts;
    // When grouped, display rows include group rows; only data rows are collected, in display
    // order.
    for (int r = 0; r < grid.displayRowCount(); ++r) {
        if (grid.displayRow(r).isData())
            texts.append(grid.cellText(r, column));
    }
    return texts;
}

QStringList groupTexts(const DataGrid &grid)
{
    QStringList texts;
    for (int r = 0; r < grid.displayRowCount(); ++r) {
        if (grid.displayRow(r).isGroup())
            texts.append(grid.cellText(r, 0));
    }
    return texts;
}

} // namespace

TEST(DataGrid, ColumnsFindTheirFieldsAndShowTheirKinds)
{
    GridLotWindow w;
    // The C locale uses a full stop as decimal point, so the expected texts do not depend on the
    // machine's locale.
    QLocale::setDefault(QLocale::c());
    GridColumn price;
    price.caption = "KOST";
    price.fieldName = "splsaleprice";
    price.kind = GridColumn::DisplayKind::Currency;
    price.displayFormat = ",0.00;-,0.00";
    const int kost = w.grid->addColumn(price);
    GridColumn euro;
    euro.caption = "VERKOOPPRIJS";
    euro.fieldName = "splsaleprice";
    euro.kind = GridColumn::DisplayKind::Currency;
    // A currency column without its own format shows a euro sign and two decimals, so 12.5 becomes
    // "€ 12.50".
    const int verkoop = w.grid->addColumn(euro);
    GridColumn missing;
    missing.caption = "GEVR";
    missing.fieldName = "bidaantal"; // not a field of the lots: an empty column
    // A field the model lacks still gets a column, with empty texts.
    const int gevr = w.grid->addColumn(missing);

    ASSERT_EQ(w.grid->displayRowCount(), 8);
    EXPECT_EQ(w.grid->cellText(0, w.col("cultivarname")), "APELDOORN");
    EXPECT_EQ(w.grid->cellText(0, w.col("splselldate")), "14-06-2021");
    EXPECT_EQ(w.grid->cellText(1, kost), "12.50");
    EXPECT_EQ(w.grid->cellText(1, gevr), "");
    EXPECT_EQ(w.grid->cellText(1, verkoop), QString::fromUtf8("\xe2\x82\xac 12.50"));
    EXPECT_EQ(w.grid->column(kost).name, "splsaleprice2"); // names stay unique
    // The view reads the same texts through its model.
    const QTreeView *view = w.grid->view();
    EXPECT_EQ(view->model()->index(1, kost).data().toString(), "12.50");
    EXPECT_EQ(view->model()->headerData(kost, Qt::Horizontal).toString(), "KOST");
    // The tester watches the model's signals from here on. The grouping and expanding that follow
    // put it through row insertions and removals, and any inconsistency fails the test.
    QAbstractItemModelTester tester(view->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    w.grid->groupBy(w.col("sexname"));
    w.grid->expandAll();
}

TEST(DataGrid, GroupsByDisplayTextCollapsedThenExpanded)
{
    GridLotWindow w;
    // One groupBy call emits groupingChanged once.
    QSignalSpy grouping(w.grid, &DataGrid::groupingChanged);
    w.grid->groupBy(w.col("sexname"));
    EXPECT_EQ(grouping.count(), 1);
    // Group rows read "<caption> : <value>" in column 0, in value order.
    EXPECT_EQ(groupTexts(*w.grid),
              QStringList({"GROEP : HYACINT", "GROEP : NARCIS", "GROEP : TULP"}));
    EXPECT_EQ(w.grid->displayRowCount(), 3); // groups start collapsed
    EXPECT_EQ(w.grid->dataRowCount(), 8);

    w.grid->expandAll();
    // 3 group rows plus 8 data rows.
    EXPECT_EQ(w.grid->displayRowCount(), 11);
    EXPECT_TRUE(w.grid->displayRow(0).isGroup());
    EXPECT_EQ(w.grid->displayRow(1).sourceRow, 5); // BLUE JACKET, the one hyacinth

    // A second level, nested under the first.
    w.grid->groupBy(w.col("Kweker"));
    // Second-level groups sit under each first-level group, so HYACINT's only grower follows it
    // directly.
    w.grid->expandAll();
    QStringList nested = groupTexts(*w.grid);
    EXPECT_EQ(nested.mid(0, 3),
              QStringList({"GROEP : HYACINT", "KWEKER : SMIT", "GROEP : NARCIS"}));
    // groupLevel counts from 0 at the outer level.
    EXPECT_EQ(w.grid->displayRow(1).groupLevel, 1);

    w.grid->collapseAll();
    EXPECT_EQ(w.grid->displayRowCount(), 3);
    // setGroupExpanded takes a display row. After collapseAll, row 2 is the third group, TULP, and
    // its three grower groups then show.
    w.grid->setGroupExpanded(2, true); // TULP
    EXPECT_EQ(groupTexts(*w.grid),
              QStringList({"GROEP : HYACINT", "GROEP : NARCIS", "GROEP : TULP", "KWEKER : BAKKER",
                           "KWEKER : JANSEN", "KWEKER : SMIT"}));

    // A column that is not groupable is refused.
    w.grid->clearGrouping();
    w.grid->groupBy(w.col("splsaleprice"));
    // The refused column leaves no grouping and all 8 rows in view.
    EXPECT_TRUE(w.grid->groupColumns().isEmpty());
    EXPECT_EQ(w.grid->displayRowCount(), 8);
}

TEST(DataGrid, AHeaderDroppedOnTheGroupByBoxGroups)
{
    GridLotWindow w;
    w.window.show();
    auto *box = w.window.findChild<GridGroupBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    QMimeData mime;
    // The payload is the column index written as decimal text, under the grid header's MIME type.
    mime.setData(GridHeader::columnMimeType, QByteArray::number(w.col("sizename")));
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    // The box must accept the drag on enter, because in a real drag an unaccepted enter gets no
    // drop.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
    EXPECT_EQ(w.grid->groupColumns(), QList<int>{w.col("sizename")});
    ASSERT_EQ(box->items().size(), 1);
    // Each box item carries the caption of its column.
    EXPECT_EQ(box->items().at(0).caption, "MAAT");
    // Groups of numbers order by value: 10/12 before 11/12 before 12/+.
    EXPECT_EQ(groupTexts(*w.grid).first(), "MAAT : 10/12");
}

TEST(DataGrid, NumbersSortByValueAndSeveralKeysCombine)
{
    GridLotWindow w;
    // Sorting uses values, not text; as text, "10" and "100" would come before "2".
    const int boxes = w.col("splboxes");
    w.grid->sortBy(boxes, Qt::AscendingOrder);
    EXPECT_EQ(dataColumn(*w.grid, boxes),
              QStringList({"2", "4", "9", "10", "15", "25", "40", "100"}));
    w.grid->sortBy(boxes, Qt::DescendingOrder);
    EXPECT_EQ(dataColumn(*w.grid, boxes).first(), "100");

    // Keys combine in order: grower ascending first, then lot number descending within each
    // grower.
    w.grid->setSortKeys(
        {{w.col("Kweker"), Qt::AscendingOrder}, {w.col("splid"), Qt::DescendingOrder}});
    EXPECT_EQ(dataColumn(*w.grid, w.col("splid")),
              QStringList({"107", "104", "105", "103", "102", "101", "108", "106"}));

    // A click on a header sorts on that column; a second click reverses it.
    w.window.show();
    QHeaderView *header = w.grid->view()->header();
    const int cultivar = w.col("cultivarname");
    // The click lands 10 pixels into the cultivar section, away from its edges, so it is not taken
    // as a resize.
    const QPoint at(header->sectionViewportPosition(cultivar) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // A header click replaces the two earlier keys with one ascending key on that column.
    EXPECT_EQ(w.grid->sortKeys(), QList<GridSortKey>({{cultivar, Qt::AscendingOrder}}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w.grid->sortKeys(), QList<GridSortKey>({{cultivar, Qt::DescendingOrder}}));
    EXPECT_EQ(dataColumn(*w.grid, cultivar).first(), "TETE A TETE");
}

TEST(DataGrid, ColumnFiltersUseDisplayTextsAndWindowHandlers)
{
    GridLotWindow w;
    const int grower = w.col("Kweker");
    // The catalogue's blind growers: empty display text, and gone from the filter list.
    w.grid->setColumnDisplayText(grower, [&](int row, const QString &text) {
        return w.grid->value(row, "splBlind").toBool() ? QString() : text;
    });
    // The values handler edits the filter list in place and drops SMIT. The display-text handler
    // only changes how a value is shown, turning BAKKER into "B.".
    w.grid->setFilterValuesHandler([](int, QStringList &values) { values.removeAll("SMIT"); });
    w.grid->setFilterDisplayTextHandler(
        [](int, const QString &value) { return value == "BAKKER" ? QString("B.") : value; });

    // Blind rows' empty texts and the removed SMIT are missing, and BAKKER is listed by value. Its
    // "B." form appears only in filterText below.
    EXPECT_EQ(w.grid->filterValues(grower), QStringList({"BAKKER", "DE VRIES", "JANSEN"}));
    QSignalSpy changed(w.grid, &DataGrid::filterChanged);
    w.grid->setColumnFilterValues(grower, {"DE VRIES"});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(dataColumn(*w.grid, w.col("splid")), QStringList({"105"})); // 103 is blind
    // The footer sums only the rows that pass the filter: lot 105's 100 boxes.
    EXPECT_EQ(w.grid->footerText(w.col("splboxes")), "100");

    w.grid->setColumnFilterValues(grower, {"BAKKER", "JANSEN"});
    w.grid->setColumnFilterValues(w.col("sexname"), {"TULP"});
    EXPECT_EQ(dataColumn(*w.grid, w.col("splid")), QStringList({"101", "102", "104"}));
    // Values of one column are joined with "of" and columns with "en", each value shown through
    // the display-text handler.
    EXPECT_EQ(w.grid->filterText(), "(KWEKER = 'B.' of KWEKER = 'JANSEN') en GROEP = 'TULP'");

    // Choosing from the drop-down list of a column.
    w.window.show();
    w.grid->showFilterPopup(w.col("sexname"));
    auto *popup = w.grid->findChild<GridFilterPopup *>();
    ASSERT_NE(popup, nullptr);
    QListWidget *list = popup->list();
    // The list starts with "(Alle)" ahead of the values.
    ASSERT_EQ(list->item(0)->text(), "(Alle)");
    const auto narcis = list->findItems("NARCIS", Qt::MatchExactly);
    ASSERT_EQ(narcis.size(), 1);
    // Emitting itemClicked applies the choice as a click would. It replaces TULP on this column,
    // and with the grower filter still in place, 107 is the only narcis left.
    emit list->itemClicked(narcis.first());
    EXPECT_EQ(dataColumn(*w.grid, w.col("splid")), QStringList({"107"}));
    w.grid->clearFilter();
    EXPECT_EQ(w.grid->dataRowCount(), 8);
}

TEST(DataGrid, LikeConditionsJoinedByOrAsTheEndBuyerChoiceBuildsThem)
{
    GridLotWindow w;
    GridFilter filter;
    // The Or join lets any one condition pass a row, and %...% matches anywhere in the text.
    filter.join = GridFilter::Join::Or;
    const QString grower = w.grid->column(w.col("Kweker")).name;
    const QString id = w.grid->column(w.col("splid")).name;
    for (const char *form : {"%bak%", "%BAK%"})
        filter.conditions.append({grower, GridFilterCondition::Op::Like, form});
    filter.conditions.append({id, GridFilterCondition::Op::Like, "%06%"});
    w.grid->setFilterBoxVisible(false);
    w.grid->setFilter(filter);
    // The upper-case %BAK% matches the BAKKER lots 104 and 107, %06% matches 106, and the
    // lower-case %bak% matches nothing.
    EXPECT_EQ(dataColumn(*w.grid, w.col("splid")), QStringList({"104", "106", "107"}));
    filter.conditions.removeLast();
    filter.conditions.removeLast(); // only the small-letter form: case matters
    w.grid->setFilter(filter);
    EXPECT_EQ(w.grid->dataRowCount(), 0);
    // ... unless the filter ignores case; equality too.
    filter.caseSensitivity = Qt::CaseInsensitive;
    w.grid->setFilter(filter);
    EXPECT_EQ(dataColumn(*w.grid, w.col("splid")), QStringList({"104", "107"}));
    // Equal ignores case too: "narcis" matches the NARCIS lots 103, 105 and 107.
    filter.conditions = {
        {w.grid->column(w.col("sexname")).name, GridFilterCondition::Op::Equal, "narcis"}};
    w.grid->setFilter(filter);
    EXPECT_EQ(dataColumn(*w.grid, w.col("splid")), QStringList({"103", "105", "107"}));
}

TEST(DataGrid, FooterSumsAndCountsWithTheirFormats)
{
    GridLotWindow w;
    // These footers come from GridLotWindow's columns: a sum of 205 boxes, a count of 8 lots and
    // nothing for the names.
    EXPECT_EQ(w.grid->footerText(w.col("splboxes")), "205");
    EXPECT_EQ(w.grid->footerText(w.col("splid")), "8");
    EXPECT_EQ(w.grid->footerText(w.col("cultivarname")), "");
    // "#.00" gives two decimals; the prices 12.50, 8.25 and 30.00 add up to 50.75.
    w.grid->setColumnSummary(w.col("splsaleprice"), {GridSummary::Kind::Sum, "#.00"});
    EXPECT_EQ(w.grid->footerText(w.col("splsaleprice")), "50.75");
    w.grid->setColumnFilterValues(w.col("sexname"), {"HYACINT"});
    // The count follows the filter: one hyacinth.
    EXPECT_EQ(w.grid->footerText(w.col("splid")), "1");
    // A changed value reaches the footer.
    w.grid->clearFilter();
    // Column 4 holds the boxes. Setting row 0 to 20 raises the sum by 10 to 215, so that row held
    // 10 before.
    w.model->setData(w.model->index(0, 4), 20, Qt::EditRole);
    EXPECT_EQ(w.grid->footerText(w.col("splboxes")), "215");
}

TEST(DataGrid, CustomColoursAndRowStyles)
{
    GridLotWindow w;
    GridStyles styles;
    styles.evenRow = Qt::white;
    styles.oddRow = QColor(230, 230, 230);
    styles.selectedRow = QColor(0, 128, 255);
    styles.selectedText = Qt::white;
    // Even and odd colours alternate by display row; the selected colours apply to the focused
    // row.
    w.grid->setStyles(styles);
    const int rest = w.col("splRest");
    // The catalogue's rest cell: a blue background with white text when the rest is above 0.
    w.grid->setCellStyleHandler([&](const GridCellInfo &cell, GridCellStyle &style) {
        if (cell.column == rest && w.grid->value(cell.sourceRow, rest).toInt() > 0) {
            style.background = QColor(108, 108, 255);
            style.text = Qt::white;
        }
    });
    w.grid->setFocusedSourceRow(3);
    const int name = w.col("cultivarname");
    EXPECT_EQ(w.grid->cellStyle(0, name).background, QColor(Qt::white));
    EXPECT_EQ(w.grid->cellStyle(1, rest).background, QColor(108, 108, 255));
    EXPECT_EQ(w.grid->cellStyle(2, name).background, QColor(Qt::white));
    EXPECT_EQ(w.grid->cellStyle(3, name).background, QColor(0, 128, 255)); // selected, no focus
    EXPECT_EQ(w.grid->cellStyle(4, rest).background, QColor(108, 108, 255));
    EXPECT_EQ(w.grid->cellStyle(5, name).background, QColor(230, 230, 230));
    // The view's model carries the same colours.
    const QAbstractItemModel *m = w.grid->view()->model();
    EXPECT_EQ(m->index(1, rest).data(Qt::BackgroundRole).value<QColor>(), QColor(108, 108, 255));
    EXPECT_EQ(m->index(1, rest).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    // The focused row's white text reaches the view through ForegroundRole.
    EXPECT_EQ(m->index(3, name).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
}

TEST(DataGrid, DisplayTextsFeedGroupingFilteringAndSnapshot)
{
    GridLotWindow w;
    const int price = w.col("splsaleprice");
    w.grid->setColumnDisplayText(price, [](int, const QString &text) {
        const double v = text.toDouble();
        // Each price gets %5.2f and zero becomes empty, so 8.25 shows with a leading space.
        return v == 0 ? QString() : QString::asprintf("%5.2f", v);
    });
    EXPECT_EQ(w.grid->cellText(1, price), "12.50");
    EXPECT_EQ(w.grid->cellText(3, price), " 8.25");
    // The filter list offers the handler's texts rather than the raw numbers, with no blank entry
    // for the zero prices.
    EXPECT_EQ(w.grid->filterValues(price), QStringList({" 8.25", "12.50", "30.00"}));
    // A filter value must match the shown text exactly, leading space included.
    w.grid->setColumnFilterValues(price, {" 8.25"});
    EXPECT_EQ(dataColumn(*w.grid, w.col("splid")), QStringList({"104"}));
    w.grid->clearFilter();

    w.grid->groupBy(w.col("sexname"));
    w.grid->setGroupExpanded(1, true); // NARCIS
    const GridSnapshot snap = w.grid->snapshot();
    EXPECT_EQ(snap.groupLevels, 1);
    // 3 group rows plus the 3 NARCIS lots under the expanded second group.
    ASSERT_EQ(snap.rows.size(), 6);
    EXPECT_EQ(snap.rows.at(0).kind, GridSnapshot::Row::Kind::Group);
    EXPECT_FALSE(snap.rows.at(0).expanded);
    EXPECT_EQ(snap.rows.at(1).text, "GROEP : NARCIS");
    EXPECT_EQ(snap.rows.at(5).text, "GROEP : TULP");
    const int priceAt = int(snap.columns.size()) - 4; // PRIJS, KWEKER, DATUM, REST are last
    EXPECT_EQ(snap.columns.at(priceAt).caption, "PRIJS");
    EXPECT_EQ(snap.rows.at(2).texts.at(priceAt), "");
    // The text is blank through the handler, but the value is still the number 0.
    EXPECT_EQ(snap.rows.at(2).values.at(priceAt).toDouble(), 0.0);
    EXPECT_EQ(snap.rows.at(2).texts.at(snap.columns.size() - 2), "14-06-2021");
    // The date column keeps a QDateTime value beside its formatted text.
    EXPECT_EQ(snap.rows.at(2).values.at(snap.columns.size() - 2).typeId(), QMetaType::QDateTime);
    EXPECT_TRUE(snap.hasFooter);
    // Footer texts are indexed by column, and column 4 holds the boxes sum of 205.
    EXPECT_EQ(snap.footerTexts.at(4), "205");
}

TEST(DataGrid, FocusChangesTellGroupRowsFromDataRows)
{
    GridLotWindow w;
    QSignalSpy spy(w.grid, &DataGrid::focusedRowChanged);
    w.grid->groupBy(w.col("sexname"));
    w.grid->expandAll();
    w.window.show();
    w.grid->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    // From the first row, the HYACINT group, Down lands on its one lot, source row 5.
    w.grid->goToFirstRow();
    spy.clear();
    QTest::keyClick(w.grid->view(), Qt::Key_Down);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the previous and the current row as GridRowRef.
    const auto previous = spy.at(0).at(0).value<GridRowRef>();
    const auto current = spy.at(0).at(1).value<GridRowRef>();
    EXPECT_TRUE(previous.isGroup());
    EXPECT_EQ(previous.groupText, "HYACINT");
    EXPECT_TRUE(current.isData());
    EXPECT_EQ(current.sourceRow, 5);
    EXPECT_EQ(w.grid->focusedSourceRow(), 5);

    // A rebuild keeps the focused lot.
    w.grid->sortBy(w.col("splid"), Qt::DescendingOrder);
    EXPECT_EQ(w.grid->focusedSourceRow(), 5);
    // A source row that does not exist is refused, and the call returns false.
    EXPECT_FALSE(w.grid->setFocusedSourceRow(99));
}

TEST(DataGrid, KeysClicksAndTheCellUnderThePointer)
{
    GridLotWindow w;
    w.window.show();
    w.grid->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    QTreeView *view = w.grid->view();
    int enters = 0;
    // Accepting the event keeps the key from the grid. Return is taken here, while Down is left
    // alone and still moves the focus.
    QObject::connect(w.grid, &DataGrid::keyPressed, [&](QKeyEvent *e) {
        if (e->key() == Qt::Key_Return) {
            ++enters;
            e->accept();
        }
    });
    QSignalSpy focus(w.grid, &DataGrid::focusedRowChanged);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(focus.count(), 1); // Down still moves

    QSignalSpy doubles(w.grid, &DataGrid::doubleClicked);
    QSignalSpy moves(w.grid, &DataGrid::mouseMoved);
    const int grower = w.col("Kweker");
    const QRect cell = view->visualRect(view->model()->index(2, grower));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(doubles.count(), 1);
    const auto hit = doubles.at(0).at(0).value<GridHit>();
    EXPECT_TRUE(hit.onDataCell());
    EXPECT_EQ(hit.column, grower);
    EXPECT_EQ(hit.row.sourceRow, 2);
    QTest::mouseMove(view->viewport(), cell.center());
    ASSERT_GE(moves.count(), 1);
    // The last move reports the pointer over display row 2.
    EXPECT_EQ(moves.last().at(0).value<GridHit>().row.displayRow, 2);
    // The point at y 390 of the viewport lies below the rows, so no data cell is hit.
    const GridHit below = w.grid->hitTest(view->viewport()->mapTo(w.grid, QPoint(5, 390)));
    EXPECT_FALSE(below.onDataCell());
}

TEST(DataGrid, HeldUpdatesRebuildOnceAtTheEnd)
{
    GridLotWindow w;
    // Updates nest, and the rebuild waits for the last matching endUpdate.
    w.grid->beginUpdate();
    w.grid->beginUpdate();
    w.model->removeRows(0, 2);
    w.grid->setColumnFilterValues(w.col("sexname"), {"NARCIS"});
    // While held, neither the removal nor the filter shows, so the count is still 8.
    EXPECT_EQ(w.grid->dataRowCount(), 8);
    w.grid->endUpdate();
    EXPECT_EQ(w.grid->dataRowCount(), 8);
    w.grid->endUpdate();
    // At the last end both apply together: of the 6 lots left, the 3 narcissi remain.
    EXPECT_EQ(w.grid->dataRowCount(), 3);
    w.grid->endUpdate(); // one too many does no harm
    w.model->removeRows(0, w.model->rowCount());
    // With no rows at all, the focused source row is -1.
    EXPECT_EQ(w.grid->dataRowCount(), 0);
    EXPECT_EQ(w.grid->focusedSourceRow(), -1);
}

// Held updates build no groups yet: expanding all then opens the groups that the rebuild at the
// end makes, in the view as well; collapsing all after it, still held, wins.
TEST(DataGrid, ExpandAllWhileUpdatesAreHeldOpensTheGroupsOfTheRebuild)
{
    GridLotWindow w;
    w.grid->beginUpdate();
    w.grid->groupBy(w.col("sexname"));
    w.grid->expandAll();
    w.grid->endUpdate();
    EXPECT_EQ(w.grid->displayRowCount(), 11);
    QTreeView *view = w.grid->view();
    // The view must show the third group expanded as well, not only the grid's own row count.
    EXPECT_TRUE(view->isExpanded(view->model()->index(2, 0)));

    w.grid->beginUpdate();
    w.grid->groupBy(w.col("Kweker"));
    w.grid->expandAll();
    w.grid->collapseAll();
    w.grid->endUpdate();
    // collapseAll came last and wins, so only the 3 top-level groups show.
    EXPECT_EQ(w.grid->displayRowCount(), 3);
    EXPECT_FALSE(view->isExpanded(view->model()->index(2, 0)));
}

TEST(DataGrid, UserResizeAndMoveAreReportedOnce)
{
    GridLotWindow w;
    w.window.show();
    QSignalSpy resized(w.grid, &DataGrid::columnResized);
    QSignalSpy moved(w.grid, &DataGrid::columnMoved);
    // Changes made by the program emit neither signal.
    w.grid->setColumnWidth(0, 80); // by the program: not reported
    w.grid->moveColumn(0, 2);
    EXPECT_EQ(resized.count(), 0);
    EXPECT_EQ(moved.count(), 0);

    QHeaderView *header = w.grid->view()->header();
    const int name = w.col("cultivarname");
    // edge is the last pixel of the section, where a press starts a resize.
    const int edge = header->sectionViewportPosition(name) + header->sectionSize(name) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 15, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 30, y));
    // Two moves and one release must give one columnResized, not one per move.
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 30, y));
    EXPECT_EQ(resized.count(), 1);
    // The column started at 140, and dragging 30 pixels gives 170.
    EXPECT_EQ(w.grid->columnWidth(name), 170);
    EXPECT_TRUE(w.grid->sortKeys().isEmpty()); // a resize is not a click

    // A section moved through the header counts as the user's and is reported once.
    header->moveSection(header->visualIndex(name), 3);
    EXPECT_EQ(moved.count(), 1);
}

TEST(DataGrid, FitToWidthFillsTheViewAndKeepsProportions)
{
    GridLotWindow w;
    w.grid->setFitToWidth(true);
    w.window.show();
    QTreeView *view = w.grid->view();
    int total = 0;
    for (int c = 0; c < w.grid->columnCount(); ++c)
        total += w.grid->columnWidth(c);
    // Fit-to-width stretches the columns until their widths add up to the viewport width.
    EXPECT_EQ(total, view->viewport()->width());
    const double ratio =
        double(w.grid->columnWidth(w.col("cultivarname"))) / w.grid->columnWidth(w.col("splid"));
    // The set widths of 140 and 60 keep their ratio after stretching.
    EXPECT_NEAR(ratio, 140.0 / 60.0, 0.05);
    // A hidden column's share goes to the others, which still fill the width.
    w.grid->setColumnVisible(w.col("Kweker"), false);
    total = 0;
    for (int c = 0; c < w.grid->columnCount(); ++c)
        total += w.grid->isColumnVisible(c) ? w.grid->columnWidth(c) : 0;
    EXPECT_EQ(total, view->viewport()->width());
}

// Hiding a section is a resize to Qt; it must not count as the user's.
TEST(DataGrid, FitToWidthKeepsTheProportionsWhenAColumnIsHiddenBeforeShowing)
{
    GridLotWindow w;
    w.grid->setFitToWidth(true);
    w.grid->setColumnVisible(w.col("Kweker"), false);
    w.window.show();
    const double ratio =
        double(w.grid->columnWidth(w.col("cultivarname"))) / w.grid->columnWidth(w.col("splid"));
    // The ratio stays 140 to 60 after showing, as if nothing had been hidden.
    EXPECT_NEAR(ratio, 140.0 / 60.0, 0.05);
}

// Fitted to a narrowing width the headers show whole, then each a start that tells it from the
// others, never only "…", and at last the grid scrolls; a lot number stays whole throughout, also
// beside the group indentation.
TEST(DataGrid, FitToWidthKeepsHeadersReadableAndLotNumbersWhole)
{
    GridLotWindow w;
    w.grid->setColumnCaption(w.col("splsaleprice"), "VERKOOPPRIJS");
    w.grid->setColumnCaption(w.col("splselldate"), "VERKOOPDATUM");
    // Lot number 12345 is wider than the others, so it tests that the number stays whole.
    w.model->setData(w.model->index(0, 0), 12345, Qt::EditRole);
    w.grid->setFitToWidth(true);
    w.grid->setColumnKeepWhole(w.col("splid"), true);
    w.grid->groupBy(w.col("sexname"));
    w.grid->expandAll();
    w.window.show();
    const struct
    {
        int width;
        bool whole;  // every header whole
        int scrolls; // 1 yes, 0 no, -1 as the fonts give it
    } cases[] = {{1400, true, 0}, {640, false, -1}, {250, false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        w.grid->resize(c.width, 400);
        QCoreApplication::processEvents();
        QStringList shown;
        for (int col = 0; col < w.grid->columnCount(); ++col) {
            if (!w.grid->isColumnVisible(col))
                continue;
            const QString caption = w.grid->column(col).caption;
            const QString text = w.grid->shownCaption(col);
            if (c.whole) {
                EXPECT_EQ(text, caption);
            }
            // A shortened header keeps at least 4 characters, or the whole caption when it is
            // shorter.
            EXPECT_TRUE(text.size() >= qMin(4, int(caption.size()))) << text.toStdString();
            // Shortened headers must still differ from one another.
            EXPECT_FALSE(shown.contains(text)) << text.toStdString();
            shown << text;
        }
        if (c.scrolls >= 0) {
            EXPECT_EQ(w.grid->view()->horizontalScrollBar()->maximum() > 0, c.scrolls == 1);
        }
        for (int r = 0; r < w.grid->displayRowCount(); ++r) {
            if (w.grid->displayRow(r).isData()) {
                // The shown lot number equals its full cell text at every width.
                EXPECT_EQ(w.grid->shownCellText(r, w.col("splid")),
                          w.grid->cellText(r, w.col("splid")));
            }
        }
    }
    // Where the headers take less than the width, it goes to the columns in proportion.
    w.grid->resize(1400, 400);
    QCoreApplication::processEvents();
    // At 1400 the spare width is shared out by the set widths, 140 for names against 110 for
    // growers.
    EXPECT_NEAR(double(w.grid->columnWidth(w.col("cultivarname"))) /
                    w.grid->columnWidth(w.col("Kweker")),
                140.0 / 110.0, 0.05);
}

TEST(DataGrid, AanpassenChoosesTheColumnsShown)
{
    GridLotWindow w;
    EXPECT_EQ(w.grid->customizeAction()->text(), "Aanpassen");
    w.grid->setHeadersVisible(false);
    EXPECT_TRUE(w.grid->view()->isHeaderHidden());
    bool seen = false;
    // The lambda acts on the dialog once it is shown: it unticks MAAT and accepts.
    const WhenShown<GridCustomizeDialog> onDialog([&](GridCustomizeDialog &dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), "Aanpassen");
        const auto maat = dialog.list()->findItems("MAAT", Qt::MatchExactly);
        ASSERT_EQ(maat.size(), 1);
        maat.first()->setCheckState(Qt::Unchecked);
        dialog.accept();
    });
    w.grid->customizeAction()->trigger();
    // trigger returns only after the dialog has closed, so seen must already be set.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(w.grid->isColumnVisible(w.col("sizename")));
    EXPECT_TRUE(w.grid->view()->header()->isSectionHidden(w.col("sizename")));
    const GridSnapshot snap = w.grid->snapshot();
    // The snapshot leaves out hidden columns.
    for (const GridSnapshot::Column &c : snap.columns)
        EXPECT_NE(c.caption, "MAAT");
}

TEST(DataGrid, AFocusSetWhileRowsAreRebuiltIsReportedOnce)
{
    GridLotWindow w;
    w.grid->setFocusedSourceRow(2);
    int wanted = 6; // as a dataset would say after reloading its rows
    // The handler sets the focus during the rebuild. The grid must report one change from 2 to 6,
    // with no step through another row.
    QObject::connect(w.grid, &DataGrid::rowsRebuilt, [&] { w.grid->setFocusedSourceRow(wanted); });
    QSignalSpy focus(w.grid, &DataGrid::focusedRowChanged);
    w.model->removeRows(0, 1);
    ASSERT_EQ(focus.count(), 1);
    EXPECT_EQ(focus.at(0).at(0).value<GridRowRef>().sourceRow, 2);
    EXPECT_EQ(focus.at(0).at(1).value<GridRowRef>().sourceRow, 6);
    // Unbound and bound again, as the catalogue does around its bid entry.
    wanted = 4;
    // Unbinding clears the rows and the focus. Binding again rebuilds the 7 rows, and the
    // rowsRebuilt handler focuses row 4.
    w.grid->setModel(nullptr);
    EXPECT_EQ(w.grid->dataRowCount(), 0);
    EXPECT_EQ(w.grid->focusedSourceRow(), -1);
    w.grid->setModel(w.model.get());
    EXPECT_EQ(w.grid->dataRowCount(), 7);
    EXPECT_EQ(w.grid->focusedSourceRow(), 4);
}
