/*
 * Connects grid columns to model columns and makes the text of each cell. m_columns holds the grid
 * columns, m_modelColumns holds the model column for each grid column at the same index, and
 * m_fieldColumns maps lower-case header texts to model columns. setModel and mapFields rebuild
 * both maps, and addColumn appends to both lists so they stay in step. Raw values come from the
 * model's Qt::EditRole. Display texts go through baseText, then formatValue, then the column's
 * optional handler.
 */
#include "platform/ui/gridcells.h"

#include "platform/rtl/datetime.h"
#include "platform/ui/gridnumberformat.h"

#include <QAbstractItemModel>
#include <QDateTime>

void GridCells::setModel(QAbstractItemModel *model)
{
    m_model = model;
    mapFields();
}

void GridCells::mapFields()
{
    m_fieldColumns.clear();
    const int count = m_model ? m_model->columnCount() : 0;
    // Walking from the last model column down means an earlier column with the same header
    // overwrites a later one.
    for (int c = count - 1; c >= 0; --c) {
        const QString header = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        m_fieldColumns.insert(header.toLower(), c); // the first of equal names wins
    }
    // Rebuilt for every grid column in order, so the list stays index-aligned with m_columns.
    m_modelColumns.clear();
    for (const GridColumn &c : std::as_const(m_columns))
        m_modelColumns.append(modelColumnOfField(c.fieldName));
}

int GridCells::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

int GridCells::addColumn(GridColumn column)
{
    // An empty name falls back to the field name, and uniqueName then makes it distinct.
    column.name = uniqueName(column.name.isEmpty() ? column.fieldName : column.name);
    m_columns.append(column);
    m_modelColumns.append(modelColumnOfField(column.fieldName));
    return int(m_columns.size()) - 1;
}

QString GridCells::uniqueName(const QString &wanted) const
{
    const QString base = wanted.isEmpty() ? QStringLiteral("column") : wanted;
    QString name = base;
    // With "price" taken, the result is "price2", or "price3" if that is taken too; an empty wish
    // starts from "column".
    for (int i = 2; columnByName(name) >= 0; ++i)
        name = base + QString::number(i);
    return name;
}

int GridCells::columnByName(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name == name)
            return i;
    }
    return -1;
}

int GridCells::columnByField(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Field names match without regard to case, and the first matching grid column is
        // returned.
        if (m_columns.at(i).fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int GridCells::modelColumnOfField(const QString &field) const
{
    // With no model or no field name the result is -1, so callers never index a missing model.
    if (!m_model || field.isEmpty())
        return -1;
    return m_fieldColumns.value(field.toLower(), -1);
}

QVariant GridCells::value(int sourceRow, int column) const
{
    const int mc = modelColumn(column);
    // A column index beyond the list also gives -1 from modelColumn, and so an invalid value.
    if (mc < 0 || !m_model)
        return QVariant();
    return m_model->data(m_model->index(sourceRow, mc), Qt::EditRole);
}

QVariant GridCells::fieldValue(int sourceRow, const QString &field) const
{
    const int mc = modelColumnOfField(field);
    // A negative result also covers the case of no model, because modelColumnOfField checks for
    // it.
    if (mc < 0)
        return QVariant();
    return m_model->data(m_model->index(sourceRow, mc), Qt::EditRole);
}

QString GridCells::baseText(int sourceRow, int column) const
{
    const int mc = modelColumn(column);
    if (mc < 0 || !m_model)
        return QString();
    // A model column of 0 or more implies the index was in range, so at() is valid here.
    const GridColumn &c = m_columns.at(column);
    const QModelIndex index = m_model->index(sourceRow, mc);
    // A plain text column without a format shows the model's own display text; every other column
    // is formatted from the raw value.
    if (c.kind == GridColumn::DisplayKind::Text && c.displayFormat.isEmpty())
        return m_model->data(index, Qt::DisplayRole).toString();
    return formatValue(c, m_model->data(index, Qt::EditRole));
}

QString GridCells::displayText(int sourceRow, int column) const
{
    const GridColumn &c = m_columns.at(column);
    const QString text = baseText(sourceRow, column);
    if (!c.displayText)
        return text;
    // An exception thrown by the handler is caught and the grid's own text is shown, so one faulty
    // handler cannot break painting.
    try {
        return c.displayText(sourceRow, text);
    } catch (...) {
        return text; // a failing handler leaves the grid's own text
    }
}

bool GridCells::isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString GridCells::formatValue(const GridColumn &column, const QVariant &value)
{
    // Invalid and null values show as empty text in every kind of column.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (column.kind) {
    case GridColumn::DisplayKind::Date:
        if (value.typeId() == QMetaType::QDate)
            return Rtl::formatDate(Rtl::DateTime::fromDate(value.toDate()));
        if (value.typeId() == QMetaType::QDateTime)
            return Rtl::formatDate(Rtl::DateTime::fromQDateTime(value.toDateTime()));
        // A number in a date column is read as a count of days and formatted as a date.
        if (isNumber(value))
            return Rtl::formatDate(Rtl::DateTime::fromDays(value.toDouble()));
        // Values that do not fit the column's kind fall through to the general conversions below.
        break;
    case GridColumn::DisplayKind::Currency:
        if (isNumber(value)) {
            // Without a format of its own: the euro amount as the program writes it elsewhere.
            return gridFormatNumber(column.displayFormat.isEmpty()
                                        ? QStringLiteral("\u20ac ,0.00;\u20ac -,0.00")
                                        : column.displayFormat,
                                    value.toDouble());
        }
        break;
    case GridColumn::DisplayKind::Text:
    case GridColumn::DisplayKind::Image:
        // Numbers in text and image columns are formatted only when the column has a pattern.
        if (isNumber(value) && !column.displayFormat.isEmpty())
            return gridFormatNumber(column.displayFormat, value.toDouble());
        break;
    }
    // General conversions: a bool as "True" or "False", a date-time or date in the program's
    // format, anything else by QVariant's own conversion.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::QDateTime)
        return Rtl::formatDateTime(Rtl::DateTime::fromQDateTime(value.toDateTime()));
    if (value.typeId() == QMetaType::QDate)
        return Rtl::formatDate(Rtl::DateTime::fromDate(value.toDate()));
    return value.toString();
}
