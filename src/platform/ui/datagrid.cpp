/*
 * Assembles the grid from a group-by box, a tree view over a GridViewModel, a filter box and a
 * footer stacked vertically, and wires their signals back into the grid's filter, sort and group
 * state. Changes to that state or to the source model go through requestRebuild, which inside
 * beginUpdate/endUpdate only marks the grid dirty. rebuild rebuilds the view model, re-applies
 * header visibility, widths and expansion, recomputes summaries and restores the focused row and
 * scroll position. Focus moves are reported as focusedRowChanged with GridRowRef values compared
 * by content, so a rebuild that lands on the same row stays silent.
 */
#include "platform/ui/datagrid.h"

#include "platform/ui/griddelegate.h"
#include "platform/ui/gridfilterbox.h"
#include "platform/ui/gridfooter.h"
#include "platform/ui/gridgroupbox.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/gridtreeview.h"
#include "platform/ui/gridviewmodel.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One text for the whole process, kept in a function-local static; setGroupByBoxText replaces it
// for every grid.
QString &groupByTextStorage()
{
    static QString text = QStringLiteral("Sleep de kolommen naar hier om te groeperen");
    return text;
}

QString &customizeCaptionStorage()
{
    static QString text = QStringLiteral("Aanpassen");
    return text;
}

constexpr int groupIndentation = 16; // pixels per group level

// Compares everything but displayRow, so the same row at a new position after a rebuild counts as
// unchanged.
bool sameRow(const GridRowRef &a, const GridRowRef &b)
{
    return a.kind == b.kind && a.sourceRow == b.sourceRow && a.groupLevel == b.groupLevel &&
           a.groupColumn == b.groupColumn && a.groupText == b.groupText;
}

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_viewModel(new GridViewModel(m_cells, this))
    , m_groupBox(new GridGroupBox(this))
    , m_view(new GridTreeView(this))
    , m_filterBox(new GridFilterBox(this))
    , m_footer(new GridFooter(m_view->header(), m_view->viewport(), this))
    , m_customizeAction(new QAction(customizeCaption(), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_filterBox);
    layout->addWidget(m_footer);
    m_filterBox->hide();
    m_footer->hide();
    // Focus given to the grid goes on to the tree view.
    setFocusProxy(m_view);

    m_view->setGridModel(m_viewModel);
    m_view->setItemDelegate(new GridDelegate(this, m_view));
    // Cell colours come from styleFor on each request, so style and handler changes show at the
    // next repaint.
    m_viewModel->setStyleProvider([this](const GridCellInfo &info) { return styleFor(info); });
    m_footer->setProviders([this](int c) { return footerText(c); },
                           [this](int c) { return m_cells.column(c).alignment; });

    GridHeader *header = m_view->gridHeader();
    header->setContextAction(m_customizeAction);
    // The header asks for each section's filter button, drag and sort marks; a column out of range
    // gets a default SectionInfo.
    header->setInfoProvider([this](int logical) {
        GridHeader::SectionInfo info;
        if (logical < 0 || logical >= m_cells.columnCount())
            return info;
        const GridColumn &c = m_cells.column(logical);
        info.filterButton = c.filterable;
        info.filterActive = !m_filter.conditionsOn(c.name).isEmpty();
        // Columns can be dragged from the header only while the group-by box is both wanted and
        // shown.
        info.draggable = c.groupable && m_groupBoxVisible && m_groupBox->isVisible();
        // sortIndex is the column's place among the sort keys, the last one when it is listed
        // twice.
        for (int i = 0; i < m_sortKeys.size(); ++i) {
            if (m_sortKeys.at(i).column == logical) {
                info.sortIndex = i;
                info.descending = m_sortKeys.at(i).order == Qt::DescendingOrder;
            }
        }
        return info;
    });
    connect(header, &GridHeader::filterButtonClicked, this, &DataGrid::showFilterPopup);
    connect(header, &GridHeader::sortClicked, this,
            [this](int column, Qt::KeyboardModifiers modifiers) {
                // Clicks on non-sortable or out-of-range columns are ignored.
                if (column < 0 || column >= m_cells.columnCount() ||
                    !m_cells.column(column).sortable)
                    return;
                // A column already sorted ascending turns descending; a descending or unsorted one
                // sorts ascending.
                Qt::SortOrder order = Qt::AscendingOrder;
                for (const GridSortKey &k : std::as_const(m_sortKeys)) {
                    if (k.column == column && k.order == Qt::AscendingOrder)
                        order = Qt::DescendingOrder;
                }
                sortBy(column, order, modifiers & Qt::ShiftModifier);
            });
    // The caption is read again on each showing, so a later setCustomizeCaption reaches grids
    // already built.
    connect(header, &GridHeader::contextMenuAboutToShow, this,
            [this] { m_customizeAction->setText(customizeCaption()); });
    connect(header, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &DataGrid::onSectionMoved);
    // The column noted in m_userResizedColumn is reported once, on release, and the note is reset
    // to -1.
    connect(header, &GridHeader::mouseReleased, this, [this] {
        if (m_userResizedColumn >= 0)
            emit columnResized(std::exchange(m_userResizedColumn, -1));
    });
    connect(m_customizeAction, &QAction::triggered, this, &DataGrid::customize);

    connect(m_groupBox, &GridGroupBox::columnDropped, this,
            [this](int column, int index) { groupBy(column, index); });
    connect(m_groupBox, &GridGroupBox::groupMoved, this, [this](int column, int index) {
        // Removing the column first shifts later places down by one, so a target after the old
        // place is reduced by one: moving A from 0 to index 2 in [A,B,C] leaves [B,C] and inserts
        // at 1, giving [B,A,C].
        const int from = int(m_groupColumns.indexOf(column));
        if (from < 0)
            return;
        m_groupColumns.removeAt(from);
        m_groupColumns.insert(
            qBound(0, from < index ? index - 1 : index, int(m_groupColumns.size())), column);
        requestRebuild();
        emit groupingChanged();
    });
    connect(m_groupBox, &GridGroupBox::groupRemoved, this, &DataGrid::ungroup);
    connect(m_groupBox, &GridGroupBox::groupClicked, this, [this](int column) {
        // A click on a group button sorts that column descending, or ascending when it is already
        // descending, and makes it the last sort key.
        Qt::SortOrder order = Qt::DescendingOrder;
        for (const GridSortKey &k : std::as_const(m_sortKeys)) {
            if (k.column == column && k.order == Qt::DescendingOrder)
                order = Qt::AscendingOrder;
        }
        QList<GridSortKey> keys = m_sortKeys;
        keys.removeIf([column](const GridSortKey &k) { return k.column == column; });
        keys.append({column, order});
        setSortKeys(keys);
    });
    connect(m_filterBox, &GridFilterBox::clearClicked, this, &DataGrid::clearFilter);

    connect(m_view, &GridTreeView::keyPressedFirst, this, &DataGrid::keyPressed);
    connect(m_view, &GridTreeView::mouseClickedAt, this,
            [this](const QPoint &pos) { emit cellClicked(hitAtViewport(pos)); });
    connect(m_view, &GridTreeView::mouseDoubleClickedAt, this,
            [this](const QPoint &pos) { emit doubleClicked(hitAtViewport(pos)); });
    connect(m_view, &GridTreeView::mouseMovedOver, this,
            [this](const QPoint &pos) { emit mouseMoved(hitAtViewport(pos)); });
    // The position is mapped from viewport to grid coordinates, which popupAt expects.
    connect(m_view, &GridTreeView::contextMenuAt, this, [this](const QPoint &pos, const QPoint &) {
        popupAt(m_view->viewport()->mapTo(this, pos));
    });
    connect(m_view, &GridTreeView::focusEntered, this, &DataGrid::focusEntered);
    connect(m_view, &GridTreeView::focusLeft, this, &DataGrid::focusLeft);
    // Only fitted columns depend on the viewport width, so only then are the widths applied again.
    connect(m_view, &GridTreeView::viewportResized, this, [this] {
        if (m_fitToWidth)
            applyWidths();
    });
    connect(m_view, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { onExpansion(index, true); });
    connect(m_view, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { onExpansion(index, false); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::onCurrentChanged);

    updateGroupBox();
}

DataGrid::~DataGrid()
{
    // The parts still signal while QWidget's destructor deletes them; this grid is gone by then.
    if (QAbstractItemModel *model = m_cells.model())
        disconnect(model, nullptr, this, nullptr);
    // findChildren searches recursively, so nested parts are cut off too, not only the direct
    // children.
    const QList<QObject *> parts = findChildren<QObject *>();
    for (QObject *part : parts)
        disconnect(part, nullptr, this, nullptr);
}

void DataGrid::setGroupByBoxText(const QString &text)
{
    groupByTextStorage() = text;
}

QString DataGrid::groupByBoxText()
{
    return groupByTextStorage();
}

void DataGrid::setCustomizeCaption(const QString &text)
{
    customizeCaptionStorage() = text;
}

QString DataGrid::customizeCaption()
{
    return customizeCaptionStorage();
}

void DataGrid::setModel(QAbstractItemModel *model)
{
    // Connections from the previous model go first, so it no longer triggers rebuilds.
    if (QAbstractItemModel *old = m_cells.model())
        disconnect(old, nullptr, this, nullptr);
    m_cells.setModel(model);
    if (model) {
        // On every structural signal mapFields runs before the rebuild.
        const auto structural = [this] {
            m_cells.mapFields();
            requestRebuild();
        };
        connect(model, &QAbstractItemModel::modelReset, this, [this, structural] {
            // A reset marks the rows as replaced, so onCurrentChanged reports the focused data row
            // even when it compares equal to the last one.
            m_rowsReplaced = true;
            structural();
        });
        connect(model, &QAbstractItemModel::layoutChanged, this, structural);
        connect(model, &QAbstractItemModel::rowsInserted, this, structural);
        connect(model, &QAbstractItemModel::rowsRemoved, this, structural);
        connect(model, &QAbstractItemModel::rowsMoved, this, structural);
        connect(model, &QAbstractItemModel::columnsInserted, this, structural);
        connect(model, &QAbstractItemModel::columnsRemoved, this, structural);
        connect(model, &QAbstractItemModel::columnsMoved, this, structural);
        connect(model, &QAbstractItemModel::headerDataChanged, this, structural);
        // Plain value edits only repaint; with a filter, sort or grouping active, a value change
        // can move or hide rows, so the whole view is rebuilt.
        connect(model, &QAbstractItemModel::dataChanged, this, [this] {
            if (!m_filter.isEmpty() || !m_sortKeys.isEmpty() || !m_groupColumns.isEmpty()) {
                requestRebuild();
            } else {
                computeSummaries();
                m_view->viewport()->update();
                m_footer->update();
            }
        });
        connect(model, &QObject::destroyed, this, [this] { requestRebuild(); });
    }
    requestRebuild();
}

QAbstractItemModel *DataGrid::model() const
{
    return m_cells.model();
}

int DataGrid::addColumn(const GridColumn &column)
{
    const int index = m_cells.addColumn(column);
    // m_nominalWidths keeps the width each column asked for, index for index with the columns;
    // setColumnWidth updates it.
    m_nominalWidths.append(column.width);
    requestRebuild();
    return index;
}

int DataGrid::columnCount() const
{
    return m_cells.columnCount();
}

const GridColumn &DataGrid::column(int column) const
{
    return m_cells.column(column);
}

int DataGrid::columnByName(const QString &name) const
{
    return m_cells.columnByName(name);
}

int DataGrid::columnByField(const QString &field) const
{
    return m_cells.columnByField(field);
}

void DataGrid::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= columnCount())
        return;
    m_cells.column(column).caption = caption;
    // The view model announces the header change itself, so the header repaints the new caption.
    emit m_viewModel->headerDataChanged(Qt::Horizontal, column, column);
    updateGroupBox();
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= columnCount())
        return;
    m_cells.column(column).visible = visible;
    syncHeader();
}

bool DataGrid::isColumnVisible(int column) const
{
    return column >= 0 && column < columnCount() && m_cells.column(column).visible;
}

void DataGrid::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount())
        return;
    m_cells.column(column).width = qMax(0, width);
    m_nominalWidths[column] = qMax(0, width);
    applyWidths();
}

int DataGrid::columnWidth(int column) const
{
    // The header's current section size, not the width stored by setColumnWidth.
    return m_view->header()->sectionSize(column);
}

void DataGrid::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= columnCount())
        return;
    m_cells.column(column).alignment = alignment;
    m_view->viewport()->update();
    m_footer->update();
}

void DataGrid::setColumnKeepWhole(int column, bool keepWhole)
{
    if (column < 0 || column >= columnCount())
        return;
    m_cells.column(column).keepWhole = keepWhole;
    applyWidths();
}

void DataGrid::setColumnImages(int column, const QHash<QString, QPixmap> &images)
{
    if (column < 0 || column >= columnCount())
        return;
    m_cells.column(column).kind = GridColumn::DisplayKind::Image;
    m_cells.column(column).images = images;
    m_view->viewport()->update();
}

void DataGrid::setColumnDisplayText(int column, GridColumn::DisplayTextHandler handler)
{
    if (column < 0 || column >= columnCount())
        return;
    m_cells.column(column).displayText = std::move(handler);
    // Unlike alignment or images, a new display text rebuilds the rows instead of only repainting.
    requestRebuild();
}

void DataGrid::setColumnSummary(int column, const GridSummary &summary)
{
    if (column < 0 || column >= columnCount())
        return;
    m_cells.column(column).summary = summary;
    computeSummaries();
    m_footer->update();
}

// Logical indexes in visual order: entry 0 is the leftmost column, whether shown or hidden.
QList<int> DataGrid::columnOrder() const
{
    QList<int> order;
    const QHeaderView *header = m_view->header();
    for (int visual = 0; visual < header->count(); ++visual)
        order.append(header->logicalIndex(visual));
    return order;
}

void DataGrid::moveColumn(int column, int position)
{
    QHeaderView *header = m_view->header();
    if (column < 0 || column >= header->count())
        return;
    // The flag marks the move as the grid's own, so onSectionMoved neither emits columnMoved nor
    // applies widths.
    m_applyingWidths = true;
    // The place is clamped: position 99 in a five-column header moves the column to the last
    // place, 4.
    header->moveSection(header->visualIndex(column), qBound(0, position, header->count() - 1));
    m_applyingWidths = false;
    updateTreePosition();
    applyWidths();
}

void DataGrid::setFitToWidth(bool fit)
{
    m_fitToWidth = fit;
    // Fitted columns scroll only when their readable widths do not fit.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    applyWidths();
}

void DataGrid::setHeadersVisible(bool visible)
{
    m_view->setHeaderHidden(!visible);
}

void DataGrid::setGroupByBoxVisible(bool visible)
{
    m_groupBoxVisible = visible;
    m_groupBox->setVisible(visible);
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    m_footer->setVisible(visible);
}

void DataGrid::setFilterBoxVisible(bool visible)
{
    m_filterBoxVisible = visible;
    updateFilterBox();
}

void DataGrid::setNoDataText(const QString &text)
{
    m_view->setNoDataText(text);
}

void DataGrid::setStyles(const GridStyles &styles)
{
    m_styles = styles;
    m_view->setStyles(styles);
    m_view->viewport()->update();
}

void DataGrid::setCellStyleHandler(CellStyleHandler handler)
{
    m_cellStyle = std::move(handler);
    m_view->viewport()->update();
}

void DataGrid::setFilterValuesHandler(FilterValuesHandler handler)
{
    m_filterValues = std::move(handler);
}

void DataGrid::setFilterDisplayTextHandler(FilterDisplayTextHandler handler)
{
    m_filterDisplayText = std::move(handler);
    updateFilterBox();
}

void DataGrid::beginUpdate()
{
    // Nested calls only count; the view stops painting at the outermost begin.
    if (m_updateDepth++ == 0)
        m_view->setUpdatesEnabled(false);
}

void DataGrid::endUpdate()
{
    // An unmatched endUpdate is ignored.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        // The rebuild runs before painting is switched on again, so one paint shows all deferred
        // changes.
        if (m_dirty)
            rebuild();
        m_view->setUpdatesEnabled(true);
    }
}

void DataGrid::requestRebuild()
{
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    rebuild();
}

void DataGrid::rebuild()
{
    m_dirty = false;
    // The scroll position and the last focused row are saved first so they can be restored after
    // the view model is rebuilt.
    const int scroll = m_view->verticalScrollBar()->value();
    const GridRowRef focused = m_lastFocused;
    // While set, onCurrentChanged ignores the current-index changes the rebuild itself causes.
    m_rebuilding = true;
    m_viewModel->rebuild({m_filter, m_sortKeys, m_groupColumns});
    // A pending expand-all request is served once, then cleared.
    if (std::exchange(m_expandAllPending, false))
        m_viewModel->setAllExpanded(true);
    // Tree decorations and indentation appear only when rows are grouped.
    const bool grouped = !m_groupColumns.isEmpty();
    m_view->setRootIsDecorated(grouped);
    m_view->setIndentation(grouped ? groupIndentation : 0);
    // syncHeader applies column visibility, the tree column and widths to the rebuilt header.
    syncHeader();
    applyExpansionToView();
    computeSummaries();

    QModelIndex current;
    // A data row is found again by its source row, a group row by matching level, column and text,
    // the first match winning.
    if (focused.isData()) {
        current = m_viewModel->indexOfSourceRow(focused.sourceRow);
    } else if (focused.isGroup()) {
        for (int g = 0; g < m_viewModel->groups().size() && !current.isValid(); ++g) {
            const GridViewModel::Group &group = m_viewModel->groups().at(g);
            if (group.level == focused.groupLevel && group.column == focused.groupColumn &&
                group.text == focused.groupText)
                current = m_viewModel->indexOfGroup(g);
        }
    }
    if (current.isValid()) {
        // A focused row inside a collapsed group gives the focus to that group's row.
        for (QModelIndex p = current.parent(); p.isValid(); p = p.parent()) {
            // The walk goes up to the root, so the outermost collapsed ancestor is the one kept.
            if (!m_view->isExpanded(p))
                current = p;
        }
    } else {
        // When the old row is gone, focus falls to the first displayed row, if there is one.
        current = m_viewModel->indexOfDisplayRow(0);
    }
    if (current.isValid())
        m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    m_view->verticalScrollBar()->setValue(scroll);
    emit rowsRebuilt(); // receivers may move the focus; it is reported once, below
    m_rebuilding = false;
    // One report after the rebuild, compared with the row focused before it: it fires only if the
    // focus moved or the rows were replaced.
    onCurrentChanged();
    m_rowsReplaced = false;
    updateGroupBox();
    updateFilterBox();
    m_footer->update();
}

void DataGrid::syncHeader()
{
    QHeaderView *header = m_view->header();
    // Hiding or showing a section resizes it, which is no resize by the user.
    m_applyingWidths = true;
    // Only columns present both in the grid and in the header are touched.
    for (int c = 0; c < columnCount() && c < header->count(); ++c)
        header->setSectionHidden(c, !m_cells.column(c).visible);
    m_applyingWidths = false;
    updateTreePosition();
    applyWidths();
}

// The tree's expand marks go into the leftmost visible column; with every column hidden the
// position is left as it was.
void DataGrid::updateTreePosition()
{
    const QHeaderView *header = m_view->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            if (m_view->treePosition() != logical)
                m_view->setTreePosition(logical);
            return;
        }
    }
}

void DataGrid::onSectionMoved(int logical)
{
    updateTreePosition();
    m_footer->update();
    if (!m_applyingWidths) {
        if (m_fitToWidth)
            applyWidths();
        emit columnMoved(logical);
    }
}

GridRowRef DataGrid::refOf(const QModelIndex &index) const
{
    GridRowRef ref;
    if (!index.isValid())
        return ref;
    // A GridRowRef copies out the group's level, column and text or the source row, so it stays
    // comparable after the view model is rebuilt.
    ref.displayRow = m_viewModel->displayRowOf(index);
    const int group = m_viewModel->groupOf(index);
    if (group >= 0) {
        const GridViewModel::Group &g = m_viewModel->groups().at(group);
        ref.kind = GridRowRef::Kind::Group;
        ref.groupLevel = g.level;
        ref.groupColumn = g.column;
        ref.groupText = g.text;
    } else {
        ref.kind = GridRowRef::Kind::Data;
        ref.sourceRow = m_viewModel->sourceRowOf(index);
    }
    return ref;
}

void DataGrid::onCurrentChanged()
{
    if (m_rebuilding)
        return;
    const GridRowRef now = focusedRow();
    // The view model is told the focused source row on every change, even one that is not
    // reported.
    m_viewModel->setSelectedSourceRow(now.sourceRow);
    if (sameRow(now, m_lastFocused) && !(m_rowsReplaced && now.isData())) {
        m_lastFocused = now;
        return;
    }
    const GridRowRef previous = std::exchange(m_lastFocused, now);
    emit focusedRowChanged(previous, now);
}

void DataGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show schedules the report; later shows return here.
    if (std::exchange(m_shownBefore, true))
        return;
    // Queued: the window finishes its own showing first (its show handler runs after its
    // children's), and then hears of the row it opened on.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reported with an empty previous row, and only when a data row has the focus.
            if (m_lastFocused.isData())
                emit focusedRowChanged(GridRowRef(), m_lastFocused);
        },
        Qt::QueuedConnection);
}

void DataGrid::onExpansion(const QModelIndex &index, bool expanded)
{
    // The view model's group state follows the tree, so rebuilds apply it again through
    // applyExpansionToView.
    m_viewModel->setGroupExpanded(m_viewModel->groupOf(index), expanded);
    // Collapsing a group that holds the focused data row moves the current index onto the group's
    // own row; the loop walks the current row's ancestors looking for the collapsed one.
    if (!expanded && m_lastFocused.isData()) {
        const QModelIndex current = m_view->currentIndex();
        for (QModelIndex p = current.parent(); p.isValid(); p = p.parent()) {
            if (p == index) {
                m_view->selectionModel()->setCurrentIndex(
                    index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                break;
            }
        }
    }
}

void DataGrid::applyExpansionToView()
{
    const QVector<GridViewModel::Group> &groups = m_viewModel->groups();
    if (groups.isEmpty())
        return;
    bool all = true;
    for (const GridViewModel::Group &g : groups)
        all = all && g.expanded;
    // When every group is open, one expandAll stands in for a call per group.
    if (all) {
        m_view->expandAll();
        return;
    }
    for (int g = 0; g < groups.size(); ++g) {
        if (groups.at(g).expanded)
            m_view->setExpanded(m_viewModel->indexOfGroup(g), true);
    }
}

int DataGrid::dataRowCount() const
{
    return int(m_viewModel->order().size());
}

int DataGrid::displayRowCount() const
{
    return int(m_viewModel->displayed().size());
}

GridRowRef DataGrid::displayRow(int displayRow) const
{
    return refOf(m_viewModel->indexOfDisplayRow(displayRow));
}

QString DataGrid::cellText(int displayRow, int column) const
{
    return m_viewModel->indexOfDisplayRow(displayRow, column).data().toString();
}

QString DataGrid::shownCellText(int displayRow, int column) const
{
    const QModelIndex index = m_viewModel->indexOfDisplayRow(displayRow, column);
    // Matches the painted cell: the text elided at the right to the text width the delegate takes
    // from the cell's rectangle.
    return m_view->fontMetrics().elidedText(
        cellText(displayRow, column), Qt::ElideRight,
        GridDelegate::textRect(m_view->visualRect(index)).width());
}

QString DataGrid::shownCaption(int column) const
{
    return m_view->gridHeader()->shownCaption(column);
}

GridCellStyle DataGrid::cellStyle(int displayRow, int column) const
{
    const GridRowRef row = this->displayRow(displayRow);
    GridCellInfo info;
    info.sourceRow = row.sourceRow;
    info.column = column;
    info.displayRow = displayRow;
    // selected marks the focused data row; focused also needs keyboard focus in the view.
    info.selected = row.isData() && row.sourceRow == focusedSourceRow();
    info.focused = info.selected && m_view->hasFocus();
    return styleFor(info);
}

GridCellStyle DataGrid::styleFor(const GridCellInfo &info) const
{
    const QPalette &pal = m_view->palette();
    GridCellStyle style;
    // Odd display rows use oddRow when set, the rest evenRow, both falling back to the palette
    // base; display row 3 takes oddRow.
    const bool odd = info.displayRow % 2 == 1;
    style.background = m_styles.evenRow.isValid() ? m_styles.evenRow : pal.color(QPalette::Base);
    if (odd && m_styles.oddRow.isValid())
        style.background = m_styles.oddRow;
    style.text = m_styles.text.isValid() ? m_styles.text : pal.color(QPalette::Text);
    if (info.selected) {
        const QColor active = m_styles.selectedRow.isValid()
                                  ? m_styles.selectedRow
                                  : pal.color(QPalette::Active, QPalette::Highlight);
        const QColor activeText = m_styles.selectedText.isValid()
                                      ? m_styles.selectedText
                                      : pal.color(QPalette::Active, QPalette::HighlightedText);
        // Without focus, a selected row uses the inactive colours, each falling back to its active
        // colour when unset.
        if (info.focused) {
            style.background = active;
            style.text = activeText;
        } else {
            style.background =
                m_styles.inactiveSelectedRow.isValid() ? m_styles.inactiveSelectedRow : active;
            style.text = m_styles.inactiveSelectedText.isValid() ? m_styles.inactiveSelectedText
                                                                 : activeText;
        }
    }
    // The handler receives the colours chosen so far and may change them.
    if (m_cellStyle) {
        try {
            m_cellStyle(info, style);
        } catch (...) {
            // A failing custom-draw handler leaves the cell in the grid's own colours.
        }
    }
    return style;
}

QString DataGrid::displayText(int sourceRow, int column) const
{
    return m_cells.displayText(sourceRow, column);
}

QVariant DataGrid::value(int sourceRow, int column) const
{
    return m_cells.value(sourceRow, column);
}

QVariant DataGrid::value(int sourceRow, const QString &fieldName) const
{
    return m_cells.fieldValue(sourceRow, fieldName);
}

GridRowRef DataGrid::focusedRow() const
{
    return refOf(m_view->currentIndex());
}

int DataGrid::focusedSourceRow() const
{
    const GridRowRef row = focusedRow();
    return row.isData() ? row.sourceRow : -1;
}

bool DataGrid::setFocusedSourceRow(int sourceRow)
{
    // Returns false when the view model has no index for the source row.
    const QModelIndex index = m_viewModel->indexOfSourceRow(sourceRow);
    if (!index.isValid())
        return false;
    // Every ancestor group is opened so the row can be shown and scrolled to.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        m_view->setExpanded(p, true);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    return true;
}

void DataGrid::setFocusedDisplayRow(int displayRow)
{
    // An out-of-range display row leaves the focus where it is.
    const QModelIndex index = m_viewModel->indexOfDisplayRow(displayRow);
    if (!index.isValid())
        return;
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void DataGrid::goToFirstRow()
{
    setFocusedDisplayRow(0);
}

GridHit DataGrid::hitAtViewport(const QPoint &viewportPos) const
{
    GridHit hit;
    // The position is always reported in grid coordinates; the column is looked up only when a row
    // lies under the point.
    hit.position = m_view->viewport()->mapTo(this, viewportPos);
    const QModelIndex index = m_view->indexAt(viewportPos);
    hit.row = refOf(index);
    if (index.isValid())
        hit.column = m_view->header()->logicalIndexAt(viewportPos.x());
    return hit;
}

GridHit DataGrid::hitTest(const QPoint &gridPos) const
{
    const QPoint viewportPos = m_view->viewport()->mapFrom(this, gridPos);
    // Points outside the viewport, such as over the header, group box or footer, carry only their
    // position.
    if (!m_view->viewport()->rect().contains(viewportPos)) {
        GridHit hit;
        hit.position = gridPos;
        return hit;
    }
    return hitAtViewport(viewportPos);
}

void DataGrid::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
}

QMenu *DataGrid::popupMenu() const
{
    return m_popupMenu;
}

void DataGrid::popupAt(const QPoint &gridPos)
{
    if (!m_popupMenu)
        return;
    const GridHit hit = hitTest(gridPos);
    // A right-click on a row focuses it before the menu opens, so the menu's actions act on that
    // row.
    if (hit.row.kind != GridRowRef::Kind::None)
        setFocusedDisplayRow(hit.row.displayRow);
    m_popupMenu->popup(mapToGlobal(gridPos));
}

QTreeView *DataGrid::view() const
{
    return m_view;
}
