#pragma once

#include "platform/ui/gridcolumn.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

// The grid's columns over its source model: which model column each grid column reads, the raw
// values and the display texts of cells. A grid column finds its model column by the model's
// horizontal header text (Qt::DisplayRole), compared without regard to case; a raw value is the
// model's Qt::EditRole, the model's own text its Qt::DisplayRole.
class GridCells
{
public:
    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }
    void mapFields(); // again after the model's columns or headers changed

    int rowCount() const;

    const QList<GridColumn> &columns() const { return m_columns; }
    GridColumn &column(int column) { return m_columns[column]; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    int columnCount() const { return int(m_columns.size()); }
    int addColumn(GridColumn column);
    int columnByName(const QString &name) const;   // -1 when none
    int columnByField(const QString &field) const; // first column on the field, any case; -1
    int modelColumn(int column) const { return m_modelColumns.value(column, -1); }
    int modelColumnOfField(const QString &field) const; // -1 when the model has no such field

    QVariant value(int sourceRow, int column) const; // invalid for no field
    QVariant fieldValue(int sourceRow, const QString &field) const;
    QString baseText(int sourceRow, int column) const;    // before the display-text handler
    QString displayText(int sourceRow, int column) const; // what the cell shows

    // The text of a value as a column of this kind and format shows it.
    static QString formatValue(const GridColumn &column, const QVariant &value);
    // True for a value of one of the integer or floating-point types.
    static bool isNumber(const QVariant &value);

private:
    QString uniqueName(const QString &wanted) const;

    QPointer<QAbstractItemModel> m_model;
    QList<GridColumn> m_columns;
    QList<int> m_modelColumns;
    QHash<QString, int> m_fieldColumns; // header text in small letters -> model column
};
