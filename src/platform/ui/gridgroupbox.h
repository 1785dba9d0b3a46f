#pragma once

#include <QList>
#include <QWidget>

// The group-by box above a DataGrid's headers: a hint text while the grid is not grouped, else
// one button-like box per group column. A header dropped here groups by its column; a box dragged
// within reorders the grouping, dragged out removes it; a click on a box reverses its order.
class GridGroupBox : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        int column = -1;
        QString caption;
        bool descending = false;
    };

    static constexpr const char *groupMimeType = "application/x-brintal-gridgroup";

    explicit GridGroupBox(QWidget *parent = nullptr);

    void setItems(const QList<Item> &items);
    const QList<Item> &items() const { return m_items; }
    QSize sizeHint() const override;

signals:
    void columnDropped(int column, int groupIndex);
    void groupMoved(int column, int groupIndex);
    void groupRemoved(int column);
    void groupClicked(int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QRect itemRect(int i) const;
    int itemAt(const QPoint &pos) const;
    int insertIndexAt(const QPoint &pos) const;

    QList<Item> m_items;
    int m_pressItem = -1;
    QPoint m_pressPos;
};
