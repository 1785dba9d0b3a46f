// The DataGrid's grouping by columns, the expansion of its groups and its sort keys.
#include "platform/ui/datagrid.h"

#include "platform/ui/gridgroupbox.h"
#include "platform/ui/gridtreeview.h"
#include "platform/ui/gridviewmodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>

// Removes the column from the grouping first, so grouping again by a grouped column only moves it.
// For example, [2,5] with groupBy(2,1) becomes [5] and then [5,2]. A level that is negative or
// past the end appends the column. Non-groupable and out-of-range columns are ignored.
void DataGrid::groupBy(int column, int level)
{
    if (column < 0 || column >= columnCount() || !m_cells.column(column).groupable)
        return;
    m_groupColumns.removeAll(column);
    if (level < 0 || level > m_groupColumns.size())
        level = int(m_groupColumns.size());
    m_groupColumns.insert(level, column);
    requestRebuild();
    emit groupingChanged();
}

void DataGrid::ungroup(int column)
{
    // removeAll returns how many entries it removed, so nothing is rebuilt or emitted for a column
    // that was not grouped.
    if (!m_groupColumns.removeAll(column))
        return;
    requestRebuild();
    emit groupingChanged();
}

void DataGrid::clearGrouping()
{
    if (m_groupColumns.isEmpty())
        return;
    m_groupColumns.clear();
    requestRebuild();
    emit groupingChanged();
}

void DataGrid::expandAll()
{
    // While a rebuild is pending, this only notes the request in m_expandAllPending. Otherwise it
    // marks every group expanded in the model and expands the view.
    if (m_dirty) {
        m_expandAllPending = true;
        return;
    }
    m_viewModel->setAllExpanded(true);
    m_view->expandAll();
}

void DataGrid::collapseAll()
{
    // Cancels a pending expandAll too. The focused row is read before collapsing, and the current
    // index then moves to that row's top-level group row, which stays visible. For example, a data
    // row under group A > B makes group A's row current.
    const GridRowRef focused = m_lastFocused;
    m_expandAllPending = false;
    m_viewModel->setAllExpanded(false);
    m_view->collapseAll();
    if (focused.isData()) {
        QModelIndex top = m_viewModel->indexOfSourceRow(focused.sourceRow);
        while (top.parent().isValid())
            top = top.parent();
        if (top.isValid())
            m_view->selectionModel()->setCurrentIndex(top, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    }
}

void DataGrid::setGroupExpanded(int displayRow, bool expanded)
{
    const QModelIndex index = m_viewModel->indexOfDisplayRow(displayRow);
    // Rows that are not group rows are ignored.
    if (m_viewModel->isGroup(index))
        m_view->setExpanded(index, expanded);
}

void DataGrid::setSortKeys(const QList<GridSortKey> &keys)
{
    // Drops keys for out-of-range columns and keeps only the first key for each column, so
    // [(3,asc),(3,desc)] becomes [(3,asc)].
    QList<GridSortKey> valid;
    for (const GridSortKey &k : keys) {
        if (k.column >= 0 && k.column < columnCount() &&
            std::none_of(valid.cbegin(), valid.cend(),
                         [&](const GridSortKey &v) { return v.column == k.column; }))
            valid.append(k);
    }
    if (valid == m_sortKeys)
        return;
    m_sortKeys = valid;
    requestRebuild();
    m_view->header()->viewport()->update();
    emit sortingChanged();
}

void DataGrid::sortBy(int column, Qt::SortOrder order, bool addToKeys)
{
    QList<GridSortKey> keys = m_sortKeys;
    // Adds the column as the last key, or changes the order of its existing key in place.
    if (addToKeys) {
        bool found = false;
        for (GridSortKey &k : keys) {
            if (k.column == column) {
                k.order = order;
                found = true;
            }
        }
        if (!found)
            keys.append({column, order});
    } else {
        // The order of the group columns stays; the other keys give way to this one.
        keys.removeIf([this](const GridSortKey &k) { return !m_groupColumns.contains(k.column); });
        keys.removeIf([column](const GridSortKey &k) { return k.column == column; });
        keys.append({column, order});
    }
    setSortKeys(keys);
}

void DataGrid::updateGroupBox()
{
    // One item per group column in grouping order. The caption falls back to the column's name,
    // and the item is descending when a sort key on that column is descending.
    QList<GridGroupBox::Item> items;
    for (int c : std::as_const(m_groupColumns)) {
        GridGroupBox::Item item;
        item.column = c;
        item.caption = m_cells.column(c).caption.isEmpty() ? m_cells.column(c).name
                                                           : m_cells.column(c).caption;
        for (const GridSortKey &k : std::as_const(m_sortKeys)) {
            if (k.column == c)
                item.descending = k.order == Qt::DescendingOrder;
        }
        items.append(item);
    }
    m_groupBox->setItems(items);
    m_groupBox->setVisible(m_groupBoxVisible);
}
