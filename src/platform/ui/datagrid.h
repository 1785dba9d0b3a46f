#pragma once

#include "platform/ui/gridcells.h"
#include "platform/ui/gridcolumn.h"
#include "platform/ui/gridfilter.h"
#include "platform/ui/gridsnapshot.h"
#include "platform/ui/gridstyle.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractItemModel;
class QAction;
class QMenu;
class QTreeView;
class GridFilterBox;
class GridFooter;
class GridGroupBox;
class GridTreeView;
class GridViewModel;
struct GridLayoutState;

// A row of the grid as the user sees it: a data row (one row of the model) or a group row.
struct GridRowRef
{
    enum class Kind { None, Data, Group };
    Kind kind = Kind::None;
    int sourceRow = -1;  // data rows: the model's row
    int displayRow = -1; // position among the rows as shown ("record index")
    int groupLevel = -1; // group rows: 0 is the outermost
    int groupColumn = -1;
    QString groupText; // group rows: the display text the group's rows share

    bool isData() const { return kind == Kind::Data; }
    bool isGroup() const { return kind == Kind::Group; }
    friend bool operator==(const GridRowRef &, const GridRowRef &) = default;
};

// What lies under a point of the grid's rows.
struct GridHit
{
    GridRowRef row;
    int column = -1; // the grid's column, -1 outside the columns
    QPoint position; // in the grid's coordinates
    bool onDataCell() const { return row.isData() && column >= 0; }
};

// The data grid: a read-only table view over any QAbstractItemModel whose columns are fields.
// A grid column finds its model column by the model's horizontal header text (Qt::DisplayRole,
// any case); cell values are read with Qt::EditRole, a text column without a display format shows
// the model's Qt::DisplayRole. Whole rows are selected; there are no per-row widgets. Filtering,
// sorting and grouping work on arrays of row numbers, so 50,000 rows stay quick.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    using CellStyleHandler = std::function<void(const GridCellInfo &, GridCellStyle &)>;
    // Adjusts the values a column's filter list offers (display texts, in list order).
    using FilterValuesHandler = std::function<void(int column, QStringList &values)>;
    // The text the filter list and the filter box show for a value of a column.
    using FilterDisplayTextHandler = std::function<QString(int column, const QString &value)>;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Texts shared by every grid of the program.
    static void setGroupByBoxText(const QString &text);
    static QString groupByBoxText(); // "Sleep de kolommen naar hier om te groeperen"
    static void setCustomizeCaption(const QString &text);
    static QString customizeCaption(); // "Aanpassen"

    void setModel(QAbstractItemModel *model); // not owned; nullptr unbinds
    QAbstractItemModel *model() const;

    // Columns. Indexes are stable: the order of adding, whatever the order shown.
    int addColumn(const GridColumn &column);
    int columnCount() const;
    const GridColumn &column(int column) const;
    int columnByName(const QString &name) const;
    int columnByField(const QString &field) const;
    void setColumnCaption(int column, const QString &caption);
    void setColumnVisible(int column, bool visible);
    void setColumnWidth(int column, int width); // 0: to the content
    int columnWidth(int column) const;          // as shown
    bool isColumnVisible(int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);
    void setColumnKeepWhole(int column, bool keepWhole); // see GridColumn::keepWhole
    void setColumnDisplayText(int column, GridColumn::DisplayTextHandler handler);
    // Makes the column an image column with these pictures (see GridColumn::images).
    void setColumnImages(int column, const QHash<QString, QPixmap> &images);
    void setColumnSummary(int column, const GridSummary &summary);
    QList<int> columnOrder() const; // every column, in the order shown
    void moveColumn(int column, int position);

    // View options.
    void setFitToWidth(bool fit);
    bool fitToWidth() const { return m_fitToWidth; }
    void setHeadersVisible(bool visible);
    void setGroupByBoxVisible(bool visible);
    void setFooterVisible(bool visible);
    void setFilterBoxVisible(bool visible); // shown only while a filter is active
    void setNoDataText(const QString &text);
    void setStyles(const GridStyles &styles);
    // A 1-pixel frame around the grid, in focused while the grid has the keyboard focus and in
    // unfocused otherwise; invalid colours: no frame.
    void setFocusFrameColors(const QColor &focused, const QColor &unfocused);
    QColor focusFrameColor() const; // the frame's colour now; invalid without a frame
    const GridStyles &styles() const { return m_styles; }
    void setCellStyleHandler(CellStyleHandler handler);
    void setFilterValuesHandler(FilterValuesHandler handler);
    void setFilterDisplayTextHandler(FilterDisplayTextHandler handler);

    // Held updates: nothing is rebuilt or painted until the last endUpdate.
    void beginUpdate();
    void endUpdate();

    // Grouping.
    void groupBy(int column, int level = -1); // -1 appends; a column that is not groupable: no-op
    void ungroup(int column);
    void clearGrouping();
    QList<int> groupColumns() const { return m_groupColumns; }
    // While updates are held the groups are not built yet: expandAll then opens every group of the
    // coming rebuild.
    void expandAll();
    void collapseAll();
    void setGroupExpanded(int displayRow, bool expanded);

    // Sorting.
    void setSortKeys(const QList<GridSortKey> &keys);
    QList<GridSortKey> sortKeys() const { return m_sortKeys; }
    void sortBy(int column, Qt::SortOrder order, bool addToKeys = false);

    // Filtering.
    void setFilter(const GridFilter &filter);
    GridFilter filter() const { return m_filter; }
    void setColumnFilterValues(int column, const QStringList &values); // empty drops the column's
    void clearFilter();
    QStringList filterValues(int column) const; // the list the column's drop-down offers
    QString filterText() const;                 // what the filter box shows
    void showFilterPopup(int column);

    // Rows as shown.
    int dataRowCount() const;    // rows that pass the filter
    int displayRowCount() const; // group rows and the data rows of expanded groups
    GridRowRef displayRow(int displayRow) const;
    QString cellText(int displayRow, int column) const; // display text; group rows: column 0
    GridCellStyle cellStyle(int displayRow, int column) const;
    QString displayText(int sourceRow, int column) const;
    // What a cell and a header show at the column's width now: cut with "…" where it does not fit.
    QString shownCellText(int displayRow, int column) const;
    QString shownCaption(int column) const;
    QVariant value(int sourceRow, int column) const;
    QVariant value(int sourceRow, const QString &fieldName) const;
    double summaryValue(int column) const;
    QString footerText(int column) const;
    QString shownFooterText(int column) const; // as the footer shows it at the column's width
    bool footerVisible() const { return m_footerVisible; }

    // Focus.
    GridRowRef focusedRow() const;
    int focusedSourceRow() const;            // -1 when a group row or nothing is focused
    bool setFocusedSourceRow(int sourceRow); // false when that row is not shown (filtered out)
    void setFocusedDisplayRow(int displayRow);
    void goToFirstRow();
    GridHit hitTest(const QPoint &gridPos) const;

    // Layout files (INI form). False with a reason in error when the file cannot be used; a failed
    // restore leaves the grid as it was.
    bool saveLayout(const QString &fileName, QString *error = nullptr) const;
    bool restoreLayout(const QString &fileName, QString *error = nullptr);
    GridLayoutState layoutState() const;
    void applyLayoutState(const GridLayoutState &state);

    GridSnapshot snapshot() const;

    // The pop-up menu of the rows (not owned; nullptr: none). A right click focuses the row under
    // the pointer and opens it there; a window that fills the menu each time connects to its
    // aboutToShow.
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const;
    // Opens the pop-up menu as a right click at gridPos would.
    void popupAt(const QPoint &gridPos);

    QAction *customizeAction() const { return m_customizeAction; }
    void customize(); // the "Aanpassen" column chooser, modal
    QTreeView *view() const;

signals:
    // Also for the row focused when the grid first shows, and after new data replaced the rows,
    // so that a window treats the row it opens on as one the user focused.
    void focusedRowChanged(const GridRowRef &previous, const GridRowRef &current);
    // Before the grid handles the key; a receiver that accepts the event consumes it.
    void keyPressed(QKeyEvent *event);
    void cellClicked(const GridHit &hit);
    void doubleClicked(const GridHit &hit);
    void mouseMoved(const GridHit &hit);
    void focusEntered();
    void focusLeft();
    void columnResized(int column); // by the user
    void columnMoved(int column);   // by the user
    void groupingChanged();
    void sortingChanged();
    void filterChanged();
    // The rows were laid out anew (new rows, filter, order or grouping). A receiver may set the
    // focus; focusedRowChanged then reports the change once, after this signal.
    void rowsRebuilt();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class GridDelegate;

    void requestRebuild();
    void rebuild();
    void syncHeader();
    void applyWidths();
    int contentWidth(int column) const;
    QList<int> readableWidths(const QList<int> &columns, bool tight) const;
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionMoved(int logical);
    void onCurrentChanged();
    void onExpansion(const QModelIndex &index, bool expanded);
    void applyExpansionToView();
    void updateGroupBox();
    void updateFilterBox();
    void updateTreePosition();
    void computeSummaries();
    GridRowRef refOf(const QModelIndex &index) const;
    GridHit hitAtViewport(const QPoint &viewportPos) const;
    GridCellStyle styleFor(const GridCellInfo &info) const;
    QString filterValueText(int column, const QString &value) const;

    GridCells m_cells;
    GridViewModel *m_viewModel;
    GridGroupBox *m_groupBox;
    GridTreeView *m_view;
    GridFilterBox *m_filterBox;
    GridFooter *m_footer;
    QAction *m_customizeAction;
    QPointer<QMenu> m_popupMenu;

    QList<int> m_nominalWidths; // per column; what fit-to-width scales
    QList<int> m_groupColumns;
    QList<GridSortKey> m_sortKeys;
    GridFilter m_filter;
    QList<double> m_summaries;
    GridStyles m_styles;
    QColor m_frameFocused;
    QColor m_frameUnfocused;
    CellStyleHandler m_cellStyle;
    FilterValuesHandler m_filterValues;
    FilterDisplayTextHandler m_filterDisplayText;
    GridRowRef m_lastFocused;

    bool m_fitToWidth = false;
    bool m_footerVisible = false;
    bool m_filterBoxVisible = true;
    bool m_groupBoxVisible = true;
    bool m_applyingWidths = false;
    bool m_rebuilding = false;
    bool m_dirty = false;
    bool m_expandAllPending = false; // expandAll while a rebuild was held
    bool m_rowsReplaced = false;     // a reset: the focused row holds another record now
    bool m_shownBefore = false;
    int m_updateDepth = 0;
    int m_userResizedColumn = -1; // reported when the mouse lets go of the header
};
