/*
 * Presents a ClientDataSet as a flat table for Qt views and keeps the dataset's current row and
 * the view's selection in step. The row and column counts are cached in m_rows and m_columns and
 * change only inside begin/end model notifications. The dataset's paired about-to and done row
 * signals drive those notifications, and a done signal without its matching about-to signal falls
 * back to a full reset. m_syncing stops the two directions of current-row syncing from feeding
 * back into each other.
 */
#include "platform/db/datasetmodel.h"

#include "platform/db/clientdataset.h"

namespace Db {

DataSetModel::DataSetModel(ClientDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
    , m_selection(this)
{
    m_rows = dataSet->recordCount();
    m_columns = dataSet->fieldCount();
    connect(dataSet, &ClientDataSet::dataReset, this, &DataSetModel::reset);
    connect(dataSet, &ClientDataSet::rowAboutToBeInserted, this,
            &DataSetModel::onRowAboutToBeInserted);
    connect(dataSet, &ClientDataSet::rowInserted, this, &DataSetModel::onRowInserted);
    connect(dataSet, &ClientDataSet::rowAboutToBeRemoved, this,
            &DataSetModel::onRowAboutToBeRemoved);
    connect(dataSet, &ClientDataSet::rowRemoved, this, &DataSetModel::onRowRemoved);
    connect(dataSet, &ClientDataSet::rowChanged, this, &DataSetModel::onRowChanged);
    connect(dataSet, &ClientDataSet::currentChanged, this, &DataSetModel::onCurrentChanged);
    connect(&m_selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onSelectionCurrentChanged(current); });
    // Done after the connections so that the selection starts on the dataset's current row, or
    // cleared when it has none.
    onCurrentChanged(dataSet->recNo());
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // Both the cached counts and the dataset's live counts are checked. Between a dataset change
    // and the matching model notification they can differ, and an index may then point past either
    // one.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns ||
        index.row() >= m_dataSet->recordCount() || index.column() >= m_dataSet->fieldCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->displayText(index.row(), index.column());
    case Qt::EditRole: {
        const QVariant v = m_dataSet->value(index.row(), index.column());
        // Editors get a QDateTime rather than Rtl::DateTime, while ValueRole below keeps the
        // dataset's own type.
        if (v.userType() == qMetaTypeId<Rtl::DateTime>())
            return v.value<Rtl::DateTime>().toQDateTime();
        return v;
    }
    case ValueRole:
        return m_dataSet->value(index.row(), index.column());
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns ||
        section >= m_dataSet->fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::UserRole)
        return m_dataSet->fieldDef(section).name;
    return {};
}

int DataSetModel::currentRow() const
{
    return m_dataSet->recNo();
}

void DataSetModel::setCurrentRow(int row)
{
    // Out-of-range rows and the row already current are ignored, so the dataset is never asked to
    // move without need.
    if (row < 0 || row >= m_dataSet->recordCount() || row == m_dataSet->recNo())
        return;
    m_dataSet->setRecNo(row);
}

void DataSetModel::reset()
{
    // Re-reads both counts from the dataset. It runs on dataReset and whenever the insert or
    // remove notifications got out of step.
    beginResetModel();
    m_rows = m_dataSet->recordCount();
    m_columns = m_dataSet->fieldCount();
    endResetModel();
}

// position == m_rows is an append and is allowed. m_inserting records that beginInsertRows was
// called, so that onRowInserted can pair it with endInsertRows.
void DataSetModel::onRowAboutToBeInserted(int position)
{
    if (position < 0 || position > m_rows)
        return; // out of step: the reset in onRowInserted repairs it
    beginInsertRows({}, position, position);
    m_inserting = true;
}

void DataSetModel::onRowInserted(int position)
{
    if (!m_inserting) {
        reset();
        return;
    }
    Q_UNUSED(position)
    ++m_rows;
    m_inserting = false;
    endInsertRows();
}

void DataSetModel::onRowAboutToBeRemoved(int position)
{
    // Unlike insertion, position must name an existing row.
    if (position < 0 || position >= m_rows)
        return;
    beginRemoveRows({}, position, position);
    m_removing = true;
}

void DataSetModel::onRowRemoved(int position)
{
    if (!m_removing) {
        reset();
        return;
    }
    Q_UNUSED(position)
    --m_rows;
    m_removing = false;
    endRemoveRows();
}

void DataSetModel::onRowChanged(int position)
{
    // Reports the whole row, first to last column, as changed. A model with no columns has no
    // index to report.
    if (position < 0 || position >= m_rows || m_columns == 0)
        return;
    emit dataChanged(index(position, 0), index(position, m_columns - 1));
}

void DataSetModel::onCurrentChanged(int position)
{
    // setCurrentIndex below makes the selection model emit currentRowChanged, which reaches
    // onSelectionCurrentChanged. m_syncing makes that call return at once instead of moving the
    // dataset back.
    if (m_syncing)
        return;
    m_syncing = true;
    if (position >= 0 && position < m_rows && m_columns > 0) {
        const QModelIndex i = index(position, 0);
        m_selection.setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                           QItemSelectionModel::Rows);
    } else {
        // A position of -1, or a row the model does not count yet, leaves nothing selected.
        m_selection.clear();
    }
    m_syncing = false;
    emit currentRowChanged(position);
}

void DataSetModel::onSelectionCurrentChanged(const QModelIndex &current)
{
    // An invalid current index, such as after the view cleared it, leaves the dataset's row where
    // it is.
    if (m_syncing || !current.isValid())
        return;
    m_syncing = true;
    setCurrentRow(current.row());
    m_syncing = false;
    // Emits the dataset's actual row, which stays the old one when setCurrentRow refused the move.
    emit currentRowChanged(m_dataSet->recNo());
}

} // namespace Db
