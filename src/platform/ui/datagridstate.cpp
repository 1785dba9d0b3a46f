// The DataGrid's layout files, its snapshot for print and export, and its column chooser.
#include "platform/ui/datagrid.h"

#include "platform/rtl/datetime.h"
#include "platform/ui/focusreturn.h"
#include "platform/ui/gridcustomizedialog.h"
#include "platform/ui/gridlayout.h"
#include "platform/ui/gridtreeview.h"
#include "platform/ui/gridviewmodel.h"

#include <QHeaderView>
#include <QTreeView>

// Saves the columns in logical order with their visual positions, and saves sort keys and grouping
// by column name, so a restore does not depend on column indexes. The width is the nominal width,
// which is the container's default when none is stored.
GridLayoutState DataGrid::layoutState() const
{
    GridLayoutState state;
    const QHeaderView *header = m_view->header();
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &column = m_cells.column(c);
        GridLayoutState::Column saved;
        saved.name = column.name;
        saved.caption = column.caption;
        saved.fieldName = column.fieldName;
        saved.width = m_nominalWidths.value(c);
        saved.visible = column.visible;
        saved.position = header->visualIndex(c);
        saved.summary = column.summary;
        state.columns.append(saved);
    }
    for (const GridSortKey &k : m_sortKeys)
        state.sort.append({m_cells.column(k.column).name, k.order});
    for (int c : m_groupColumns)
        state.grouping.append(m_cells.column(c).name);
    state.filter = m_filter;
    return state;
}

// Matches saved columns to the grid's columns by name and creates any the grid lacks. It orders
// the columns and drops sort keys, grouping and filter conditions on unknown names. It assigns the
// new state inside beginUpdate/endUpdate and sets m_dirty before endUpdate so the grid is marked
// for a rebuild. The change signals go out only for the parts that changed, after the header has
// been reordered.
void DataGrid::applyLayoutState(const GridLayoutState &state)
{
    beginUpdate();
    QList<QPair<int, int>> positions; // (position, column)
    for (const GridLayoutState::Column &saved : state.columns) {
        int c = columnByName(saved.name);
        if (c < 0) {
            GridColumn created;
            created.name = saved.name;
            created.caption = saved.caption;
            created.fieldName = saved.fieldName;
            c = addColumn(created);
        }
        GridColumn &column = m_cells.column(c);
        column.caption = saved.caption;
        column.visible = saved.visible;
        column.width = saved.width;
        column.summary = saved.summary;
        m_nominalWidths[c] = saved.width;
        positions.append({saved.position, c});
    }
    // Columns the file does not know keep their place after the ones it orders.
    for (int c = 0; c < columnCount(); ++c) {
        // The offset puts these after every saved position. With 4 saved columns, an unsaved
        // column at visual index 2 gets key 6.
        if (std::none_of(positions.cbegin(), positions.cend(),
                         [c](const QPair<int, int> &p) { return p.second == c; }))
            positions.append(
                qMakePair(int(state.columns.size()) + m_view->header()->visualIndex(c), c));
    }
    // Pairs compare by position, then by column index, so duplicate positions in a file still give
    // a fixed order. The list index then becomes each column's target visual index.
    std::stable_sort(positions.begin(), positions.end());

    QList<GridSortKey> sort;
    for (const GridLayoutState::Sort &s : state.sort) {
        const int c = columnByName(s.column);
        if (c >= 0)
            sort.append({c, s.order});
    }
    QList<int> grouping;
    for (const QString &name : state.grouping) {
        const int c = columnByName(name);
        // A name listed twice groups only once.
        if (c >= 0 && !grouping.contains(c))
            grouping.append(c);
    }
    GridFilter filter = state.filter;
    // Keeps only conditions on columns the grid has.
    filter.conditions.removeIf(
        [this](const GridFilterCondition &c) { return columnByName(c.column) < 0; });

    // Compared before assigning, so the signals below go out only for real changes.
    const bool groupingChanges = grouping != m_groupColumns;
    const bool sortChanges = sort != m_sortKeys;
    const bool filterChanges = !(filter == m_filter);
    m_groupColumns = grouping;
    m_sortKeys = sort;
    m_filter = filter;
    m_dirty = true;
    endUpdate();

    QHeaderView *header = m_view->header();
    m_applyingWidths = true;
    // Puts the column at index i wherever it is now, so earlier moves do not spoil later ones. For
    // columns [2,0,1], column 2 moves to 0, then 0 to 1, then 1 to 2.
    for (int i = 0; i < positions.size(); ++i)
        header->moveSection(header->visualIndex(positions.at(i).second), i);
    m_applyingWidths = false;
    syncHeader();
    // Skipped with no columns, since the range would be 0 to -1.
    if (columnCount() > 0)
        emit m_viewModel->headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    updateGroupBox();
    computeSummaries();
    if (groupingChanges)
        emit groupingChanged();
    if (sortChanges)
        emit sortingChanged();
    if (filterChanges)
        emit filterChanged();
}

bool DataGrid::saveLayout(const QString &fileName, QString *error) const
{
    return writeGridLayout(fileName, layoutState(), error);
}

bool DataGrid::restoreLayout(const QString &fileName, QString *error)
{
    // When the file cannot be read, the grid is left untouched and error carries the reader's
    // message.
    const std::optional<GridLayoutState> state = readGridLayout(fileName, error);
    if (!state)
        return false;
    applyLayoutState(*state);
    return true;
}

namespace {

// The raw value as the snapshot carries it: null invalid, day numbers of date columns as dates.
QVariant snapshotValue(const GridColumn &column, const QVariant &value)
{
    // Both invalid and null values become an invalid QVariant.
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Date columns holding day numbers (Int, LongLong or Double) are turned into date-times. Other
    // types pass through unchanged.
    if (column.kind == GridColumn::DisplayKind::Date) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return Rtl::DateTime::fromDays(value.toDouble()).toQDateTime();
        default:
            break;
        }
    }
    return value;
}

} // namespace

// Takes the visible columns in their visual order, with their current section widths, and the rows
// in the view model's display order. Group rows carry their level, text and expansion. Data rows
// carry one text and one value per shown column.
GridSnapshot DataGrid::snapshot() const
{
    GridSnapshot snap;
    const QHeaderView *header = m_view->header();
    QList<int> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        // Skips a missing logical index and hidden columns.
        if (c < 0 || c >= columnCount() || !m_cells.column(c).visible)
            continue;
        shown.append(c);
        const GridColumn &column = m_cells.column(c);
        GridSnapshot::Column out;
        out.caption = column.caption;
        out.fieldName = column.fieldName;
        out.width = header->sectionSize(c);
        out.alignment = column.alignment;
        out.kind = column.kind;
        out.nativeType = column.nativeType;
        snap.columns.append(out);
    }
    // Cell images only where the grid has an image column; reports fall back on the texts.
    const bool hasImages = std::any_of(shown.cbegin(), shown.cend(), [this](int c) {
        return m_cells.column(c).kind == GridColumn::DisplayKind::Image;
    });
    const QVector<GridViewModel::Displayed> &rows = m_viewModel->displayed();
    snap.rows.reserve(rows.size());
    for (const GridViewModel::Displayed &d : rows) {
        GridSnapshot::Row row;
        if (d.group >= 0) {
            const GridViewModel::Group &g = m_viewModel->groups().at(d.group);
            row.kind = GridSnapshot::Row::Kind::Group;
            row.level = g.level;
            row.text = m_viewModel->groupRowText(d.group);
            row.expanded = g.expanded;
        } else {
            // order() maps the display position to the source row.
            row.sourceRow = m_viewModel->order().at(d.orderPos);
            row.texts.reserve(shown.size());
            row.values.reserve(shown.size());
            for (int c : std::as_const(shown)) {
                const GridColumn &column = m_cells.column(c);
                const QVariant value = m_cells.value(row.sourceRow, c);
                row.texts.append(m_cells.displayText(row.sourceRow, c));
                row.values.append(snapshotValue(column, value));
                // When present, images hold one entry per shown column, a null image for non-image
                // columns, so they line up with texts and values.
                if (hasImages)
                    row.images.append(column.kind == GridColumn::DisplayKind::Image
                                          ? column.images.value(value.toString()).toImage()
                                          : QImage());
            }
        }
        snap.rows.append(std::move(row));
    }
    snap.groupLevels = int(m_groupColumns.size());
    snap.hasFooter = m_footerVisible;
    // One footer text per shown column, in the same order as the snapshot's columns.
    if (m_footerVisible) {
        for (int c : std::as_const(shown))
            snap.footerTexts.append(footerText(c));
    }
    snap.font = m_view->font();
    snap.headerFont = header->font();
    return snap;
}

void DataGrid::customize()
{
    // The dialog gets one caption per logical column, the name when the caption is empty, and its
    // visibility.
    QStringList captions;
    QList<bool> visible;
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &column = m_cells.column(c);
        captions.append(column.caption.isEmpty() ? column.name : column.caption);
        visible.append(column.visible);
    }
    GridCustomizeDialog dialog(captions, visible, this);
    const FocusReturn focusReturn;
    // Cancelling changes nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<bool> chosen = dialog.visible();
    // Only visibility changes, and only for the columns both lists cover.
    for (int c = 0; c < columnCount() && c < chosen.size(); ++c)
        m_cells.column(c).visible = chosen.at(c);
    syncHeader();
}
