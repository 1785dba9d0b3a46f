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

    // Where a cell's text goes within the cell.
    static constexpr int TextLeft = 3;  // pixels
    static constexpr int TextRight = 4; // pixels
    static QRect textRect(const QRect &cell) { return cell.adjusted(TextLeft, 0, -TextRight, 0); }

private:
    const DataGrid *m_grid;
};
