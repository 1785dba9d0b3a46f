/*
 * Keeps a wrapping top-to-bottom list view whose grid cell width is the viewport width divided by
 * the column count, recomputed on every resize and setting change, so items fill one column and
 * then the next. The vertical bar is off, so items that do not fit scroll sideways. addCheckItem
 * places each new item by case-insensitive comparison, and the caller's id rides in Qt::UserRole
 * for reads by index.
 */
#include "platform/ui/checklist.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int IdRole = Qt::UserRole;

} // namespace

CheckList::CheckList(QWidget *parent)
    : QListWidget(parent)
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyGrid();
}

void CheckList::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    applyGrid();
}

void CheckList::setItemHeight(int pixels)
{
    m_itemHeight = std::max(1, pixels);
    applyGrid();
}

void CheckList::applyGrid()
{
    // A 300-pixel viewport with 4 columns gives cells 75 wide; std::max keeps at least 1 for a
    // viewport narrower than the column count.
    const int width = std::max(1, viewport()->width() / m_columns);
    setGridSize(QSize(width, m_itemHeight));
}

void CheckList::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    applyGrid();
}

int CheckList::addCheckItem(const QString &text, qint64 id, bool checked)
{
    // After every item whose text sorts before or equal to it.
    int place = count();
    for (int i = 0; i < count(); ++i) {
        // The first item sorting strictly after the text marks the place, so equal texts go after
        // existing ones; when none sorts after, it goes at the end.
        if (QString::compare(item(i)->text(), text, Qt::CaseInsensitive) > 0) {
            place = i;
            break;
        }
    }
    auto *entry = new QListWidgetItem(text);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    entry->setData(IdRole, id);
    entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    insertItem(place, entry);
    return place;
}

QString CheckList::itemText(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->text() : QString();
}

qint64 CheckList::itemId(int index) const
{
    const QListWidgetItem *entry = item(index);
    // An index with no item reads as id 0.
    return entry ? entry->data(IdRole).toLongLong() : 0;
}

bool CheckList::isChecked(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void CheckList::setChecked(int index, bool checked)
{
    if (QListWidgetItem *entry = item(index))
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CheckList::uncheckAll()
{
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(Qt::Unchecked);
}

int CheckList::indexOfText(const QString &text) const
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text() == text)
            return i;
    }
    return -1;
}

QList<qint64> CheckList::checkedIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked)
            ids.append(item(i)->data(IdRole).toLongLong());
    }
    return ids;
}
