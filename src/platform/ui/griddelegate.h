#pragma once

#include <QStyledItemDelegate>

class DataGrid;

// Paints a DataGrid's data cells: row colours, the custom-draw handler's colours, the display
// text or the column's image, and thin grid lines.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridDelegate(const DataGrid *grid, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const DataGrid *m_grid;
};
