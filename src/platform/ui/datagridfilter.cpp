// The DataGrid's own filter: the column drop-downs, the filter box and the filter's text.
#include "platform/ui/datagrid.h"

#include "platform/ui/gridfilterbox.h"
#include "platform/ui/gridfilterpopup.h"
#include "platform/ui/gridtreeview.h"

#include <QHeaderView>
#include <QListWidget>

// Setting a filter equal to the current one does nothing, so no rebuild is requested and
// filterChanged is not emitted; otherwise the grid is marked for a rebuild and the header's
// viewport is repainted.
void DataGrid::setFilter(const GridFilter &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    requestRebuild();
    m_view->header()->viewport()->update();
    emit filterChanged();
}

// Replaces every condition on this column with one Equal condition per value, so {"A","B"} on
// column "city" gives the conditions city = A and city = B, and an empty list removes the column's
// conditions. It edits a copy so that setFilter can compare it with the current filter. An
// out-of-range column is ignored.
void DataGrid::setColumnFilterValues(int column, const QStringList &values)
{
    if (column < 0 || column >= columnCount())
        return;
    GridFilter filter = m_filter;
    const QString name = m_cells.column(column).name;
    filter.removeColumn(name);
    for (const QString &v : values)
        filter.conditions.append({name, GridFilterCondition::Op::Equal, v});
    setFilter(filter);
}

void DataGrid::clearFilter()
{
    // Keeps the join mode and drops every condition.
    setFilter(GridFilter{m_filter.join, {}});
}

// Gathers each distinct non-empty display text of the column in first-seen row order, keeping the
// raw value of the first row that shows it, then sorts them for the filter popup.
QStringList DataGrid::filterValues(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    struct Entry
    {
        QString text;
        QVariant raw;
    };
    QHash<QString, int> seen;
    QList<Entry> entries;
    const int rows = m_cells.rowCount();
    for (int r = 0; r < rows; ++r) {
        QString text = m_cells.displayText(r, column);
        // Rows that show the same text collapse into one entry, even when their raw values differ.
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text, int(entries.size()));
        entries.append({std::move(text), m_cells.value(r, column)});
    }
    // Dates and date-times count as numeric here, so they are ordered by value and not by their
    // text.
    const auto numeric = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double ||
               t == QMetaType::UInt || t == QMetaType::ULongLong || t == QMetaType::QDate ||
               t == QMetaType::QDateTime;
    };
    // Two differing raw values of the same numeric type compare by value, so the Ints 9 and 10
    // give "9" before "10" (as text "10" would come first). Mixed types such as Int against
    // Double, and equal raw values, fall back to case-insensitive text. A case-sensitive compare
    // breaks ties, so "abc" and "ABC" always come out in the same order.
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (numeric(a.raw) && numeric(b.raw) && a.raw.typeId() == b.raw.typeId() && a.raw != b.raw)
            return QVariant::compare(a.raw, b.raw) == QPartialOrdering::Less;
        const int c = a.text.compare(b.text, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.text < b.text;
    });
    QStringList values;
    for (const Entry &e : std::as_const(entries))
        values.append(e.text);
    // An installed hook is called with the column and the sorted list before the list is returned.
    if (m_filterValues) {
        try {
            m_filterValues(column, values);
        } catch (...) {
            // A window's handler that fails leaves the list as the grid made it.
        }
    }
    return values;
}

// The text shown for a raw filter value: the hook's result, or the value itself when no hook is
// set or the hook throws.
QString DataGrid::filterValueText(int column, const QString &value) const
{
    if (!m_filterDisplayText)
        return value;
    try {
        return m_filterDisplayText(column, value);
    } catch (...) {
        return value;
    }
}

// Builds the readable filter text column by column. Each column's conditions are joined with " of
// ", and the group is put in parentheses when there are several. Columns are joined with " of "
// for the Or join and " en " otherwise. For example: "(City = 'A' of City = 'B') en Age = '3'". A
// condition on a name the grid no longer has uses that name as its caption and the raw value.
QString DataGrid::filterText() const
{
    QStringList parts;
    for (const QString &name : m_filter.columns()) {
        const int column = columnByName(name);
        const QString caption = column >= 0 ? m_cells.column(column).caption : name;
        QStringList alternatives;
        for (const GridFilterCondition &c : m_filter.conditionsOn(name)) {
            const QString shown = column >= 0 ? filterValueText(column, c.value) : c.value;
            // Like conditions show the raw pattern. Only Equal values go through filterValueText.
            alternatives.append(c.op == GridFilterCondition::Op::Like
                                    ? caption + QStringLiteral(" zoals '") + c.value + u'\''
                                    : caption + QStringLiteral(" = '") + shown + u'\'');
        }
        parts.append(alternatives.size() > 1
                         ? u'(' + alternatives.join(QStringLiteral(" of ")) + u')'
                         : alternatives.join(QString()));
    }
    return parts.join(m_filter.join == GridFilter::Join::Or ? QStringLiteral(" of ")
                                                            : QStringLiteral(" en "));
}

// Opens only for a filterable column. The popup gets the raw values and their shown texts side by
// side. Choosing one value narrows the column to that value, and choosing all removes the column's
// conditions.
void DataGrid::showFilterPopup(int column)
{
    if (column < 0 || column >= columnCount() || !m_cells.column(column).filterable)
        return;
    const QStringList values = filterValues(column);
    QStringList shown;
    for (const QString &v : values)
        shown.append(filterValueText(column, v));
    auto *popup = new GridFilterPopup(values, shown, this);
    connect(popup, &GridFilterPopup::valueChosen, this,
            [this, column](const QString &v) { setColumnFilterValues(column, {v}); });
    connect(popup, &GridFilterPopup::allChosen, this,
            [this, column] { setColumnFilterValues(column, {}); });
    const QHeaderView *header = m_view->header();
    // The point below the column's header section, in global coordinates, so the popup opens under
    // that column.
    const QPoint below =
        header->mapToGlobal(QPoint(header->sectionViewportPosition(column), header->height()));
    // The popup is at least 180 wide or as wide as the section. Its height is one row per value
    // plus one more row and 8 pixels, kept between three rows and 320. With a font height of 14
    // (rowHeight 18), 5 values give 116, and 30 values give 566, which is cut to 320.
    const int rowHeight = popup->fontMetrics().height() + 4;
    popup->resize(qMax(header->sectionSize(column), 180),
                  qBound(3 * rowHeight, int(values.size() + 1) * rowHeight + 8, 320));
    popup->move(below);
    popup->show();
    popup->list()->setFocus();
}

void DataGrid::updateFilterBox()
{
    // The box shows only when it is enabled and the filter has conditions. Its text is rebuilt
    // only when it is shown.
    const bool show = m_filterBoxVisible && !m_filter.isEmpty();
    if (show)
        m_filterBox->setText(filterText());
    m_filterBox->setVisible(show);
}
