#include "cataloguefixture.h"

#include "bidding/unViewSupply.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridlayout.h"
#include "support/modalwindow.h"
#include "support/readback.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

namespace {

class ViewSupplyFilesTest : public CatalogueFixture
{
protected:
    static void activate(QWidget &window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static QStringList menuTexts(const QMenu &menu)
    {
        QStringList texts;
        for (const QAction *action : menu.actions())
            texts << action->text();
        return texts;
    }
};

// A blind lot's grower shows nowhere: not on screen, not in the filter list, not in a grower
// column that a layout file creates, not in the Excel export (read back with xlrd).
TEST_F(ViewSupplyFilesTest, BlindGrowerNeverVisible)
{
    // A layout file that shows the second "KWEKER" and adds a column on the other grower field.
    {
        TfrmViewSupply designer;
        GridLayoutState state = designer.cxGridSupplyDBTableView1->layoutState();
        for (GridLayoutState::Column &column : state.columns) {
            if (column.name == QLatin1String("Kweker_2"))
                column.visible = true;
        }
        GridLayoutState::Column added;
        added.name = QStringLiteral("KwekerNaam");
        added.caption = QStringLiteral("KWEKER 3");
        added.fieldName = QStringLiteral("Kweker2");
        added.width = 90;
        added.position = 30;
        state.columns.append(added);
        QString error;
        ASSERT_TRUE(writeGridLayout(TfrmViewSupply::DefaultLayoutFile(), state, &error))
            << error.toStdString();
    }

    TfrmViewSupply window;
    activate(window);
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    int blindRow = -1;
    QString grower;
    for (int r = 0; r < grid->dataRowCount() && blindRow < 0; ++r) {
        if (grid->value(r, QStringLiteral("splBlind")).toBool()) {
            blindRow = r;
            grower = grid->value(r, QStringLiteral("Kweker")).toString();
        }
    }
    ASSERT_GE(blindRow, 0);
    ASSERT_FALSE(grower.isEmpty());
    QList<int> growerColumns;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (IsGrowerField(grid->column(c).fieldName) && grid->isColumnVisible(c))
            growerColumns << c;
    }
    ASSERT_EQ(growerColumns.size(), 3);
    for (const int c : growerColumns) {
        EXPECT_EQ(grid->displayText(blindRow, c), QString()) << c;
        EXPECT_FALSE(grid->filterValues(c).contains(grower, Qt::CaseInsensitive)) << c;
    }
    EXPECT_TRUE(window.IsBlindGrower(grower.toLower()));

    // The export: the blind lot's row has no grower.
    const QString file = m_dir.filePath(QStringLiteral("catalogus.xls"));
    {
        const WhenShown<QFileDialog> onDialog([&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("xls"));
            // Typed into the name field, as the user does (selectFile leaves a focused field be).
            auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            field->setText(file);
            static_cast<QDialog &>(dialog).accept();
        });
        QTest::keyClick(&window, Qt::Key_F9);
    }
    const QJsonArray cells = xlrdCells(file);
    ASSERT_FALSE(cells.isEmpty());
    const GridSnapshot snap = grid->snapshot();
    int lotColumn = -1;
    QList<int> exportedGrowers;
    for (int c = 0; c < snap.columns.size(); ++c) {
        if (snap.columns.at(c).fieldName == QLatin1String("splid"))
            lotColumn = c;
        if (IsGrowerField(snap.columns.at(c).fieldName))
            exportedGrowers << c;
    }
    ASSERT_EQ(exportedGrowers.size(), 3);
    const QString blindLot = grid->displayText(blindRow, grid->columnByField("splid"));
    bool found = false;
    for (int r = 1; r <= grid->dataRowCount(); ++r) {
        if (xlrdText(cells, r, lotColumn).trimmed() != blindLot)
            continue;
        found = true;
        for (const int c : exportedGrowers)
            EXPECT_EQ(xlrdText(cells, r, c), QString()) << c;
    }
    EXPECT_TRUE(found) << blindLot.toStdString();
}

// A column resized by the user is written to "layoutV3000.ind" at once; the next catalogue
// opens with that width. A moved column is written too, with the grouping; the next catalogue
// opens grouped, every group expanded.
TEST_F(ViewSupplyFilesTest, LayoutWrittenOnResizeAndRestoredOnReopening)
{
    int width = 0;
    int cultivar = -1;
    {
        TfrmViewSupply window;
        window.resize(1200, 800);
        activate(window);
        DataGrid *grid = window.cxGridSupplyDBTableView1;
        cultivar = grid->columnByField(QStringLiteral("cultivarname"));
        QHeaderView *header = grid->view()->header();
        const int edge =
            header->sectionViewportPosition(cultivar) + header->sectionSize(cultivar) - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 20, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
        width = grid->columnWidth(cultivar);
        ASSERT_TRUE(QFile::exists(TfrmViewSupply::DefaultLayoutFile()));
        const std::optional<GridLayoutState> saved =
            readGridLayout(TfrmViewSupply::DefaultLayoutFile(), nullptr);
        ASSERT_TRUE(saved);
        const int nominal = grid->layoutState().columns.at(cultivar).width;
        EXPECT_NE(nominal, 130); // the designed width
        EXPECT_EQ(saved->columns.at(cultivar).width, nominal);

        grid->groupBy(cultivar);
        header->moveSection(header->visualIndex(cultivar), 0);
        EXPECT_EQ(readGridLayout(TfrmViewSupply::DefaultLayoutFile(), nullptr)
                      ->columns.at(cultivar)
                      .position,
                  0);
    }
    TfrmViewSupply again;
    again.resize(1200, 800);
    activate(again);
    EXPECT_NEAR(again.cxGridSupplyDBTableView1->columnWidth(cultivar), width, 2);
    DataGrid *grid = again.cxGridSupplyDBTableView1;
    EXPECT_EQ(grid->columnOrder().first(), cultivar);
    ASSERT_EQ(grid->groupColumns(), QList<int>{cultivar});
    int groups = 0;
    for (int r = 0; r < grid->displayRowCount(); ++r)
        groups += grid->displayRow(r).isGroup() ? 1 : 0;
    EXPECT_GT(groups, 1);
    EXPECT_EQ(grid->displayRowCount(), grid->dataRowCount() + groups);
}

// The layout menu lists the program folder's names holding ".ind" in small letters, in the
// folder's order, a name with "&" as it is; F7 loads ".IND" in any case and a filter file.
TEST_F(ViewSupplyFilesTest, LayoutMenuAndF7)
{
    TfrmViewSupply window;
    activate(window);
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    const int size = grid->columnByField(QStringLiteral("sizename"));
    window.SaveGridLayout(m_dir.filePath(QStringLiteral("R&D.ind")));
    QFile::copy(m_dir.filePath(QStringLiteral("R&D.ind")),
                m_dir.filePath(QStringLiteral("GROOT.IND")));
    QFile::copy(m_dir.filePath(QStringLiteral("R&D.ind")),
                m_dir.filePath(QStringLiteral("oud.ind.bak")));
    QFile(m_dir.filePath(QStringLiteral("ander.txt"))).open(QIODevice::WriteOnly);

    window.FillLayoutMenu(m_dir.path());
    QStringList expected;
    for (const QString &name :
         QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (name.contains(QLatin1String(".ind")))
            expected << QString(name).replace(u'&', QLatin1String("&&"));
    }
    EXPECT_EQ(menuTexts(*window.pmLayout), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("R&&D.ind")));
    EXPECT_FALSE(expected.contains(QStringLiteral("GROOT.IND")));

    // Choosing "R&D.ind" loads that very file: the width stored in it comes back.
    const auto nominal = [&] { return grid->layoutState().columns.at(size).width; };
    const int stored = nominal();
    grid->setColumnWidth(size, stored + 50);
    for (QAction *item : window.pmLayout->actions()) {
        if (item->text() == QLatin1String("R&&D.ind"))
            item->trigger();
    }
    EXPECT_EQ(nominal(), stored);

    // F7 with a file in capitals, and with a filter file.
    grid->setColumnWidth(size, stored + 70);
    for (const QString &name : {QStringLiteral("GROOT.IND"), QStringLiteral("eigen.flt")}) {
        if (name.endsWith(QLatin1String(".flt"))) {
            QFile filter(m_dir.filePath(name));
            ASSERT_TRUE(filter.open(QIODevice::WriteOnly));
            filter.write("[AANVOERFILTER]\nbiedingen=1\n");
        }
        const WhenShown<QFileDialog> onDialog([&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("FILTER/INDELING LADEN"));
            dialog.selectNameFilter(dialog.nameFilters().at(name.endsWith(".flt") ? 1 : 0));
            dialog.setDirectory(m_dir.path());
            // Typed into the name field, as the user does (selectFile leaves a focused field be).
            auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            field->setText(name);
            static_cast<QDialog &>(dialog).accept();
        });
        activate(window);
        QTest::keyClick(&window, Qt::Key_F7);
    }
    EXPECT_EQ(nominal(), stored);
    EXPECT_EQ(window.Choice(), CatalogueChoice::OwnBids);
}

} // namespace
