#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>

namespace Db {

class ClientDataSet;

// A read-only table model over a dataset's current (filtered) rows, one column per field. The
// horizontal header gives the field name (Qt::DisplayRole and Qt::UserRole). Cells: DisplayRole
// the field's display text, EditRole the value (numbers, bool, QString, QDateTime for date-times,
// QByteArray), ValueRole the dataset's own value (Rtl::DateTime for date-times).
// The model's selection model follows the dataset's current row, and a current index that a view
// sets moves the dataset's current row. While the dataset's controls are disabled the model stays
// as it was and resets once they are enabled again.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Roles { ValueRole = Qt::UserRole + 1 };

    explicit DataSetModel(ClientDataSet *dataSet, QObject *parent = nullptr);

    ClientDataSet *dataSet() const { return m_dataSet; }
    // Give this to the view (QAbstractItemView::setSelectionModel) so that both follow each other.
    QItemSelectionModel *selectionModel() { return &m_selection; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The dataset's current row as a model row (-1: none), and moving it.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    void reset();
    void onRowAboutToBeInserted(int position);
    void onRowInserted(int position);
    void onRowAboutToBeRemoved(int position);
    void onRowRemoved(int position);
    void onRowChanged(int position);
    void onCurrentChanged(int position);
    void onSelectionCurrentChanged(const QModelIndex &current);

    ClientDataSet *m_dataSet;
    QItemSelectionModel m_selection;
    int m_rows = 0; // as last told to the views
    int m_columns = 0;
    bool m_syncing = false;
    bool m_inserting = false;
    bool m_removing = false;
};

} // namespace Db
