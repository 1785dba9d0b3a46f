#pragma once

#include "platform/ui/gridstyle.h"

#include <QTreeView>

class GridHeader;
class GridViewModel;

// The scrolling part of a DataGrid: draws group rows across the whole width, the no-data text,
// and hands keys, mouse and focus to the grid before (or after) its own handling.
class GridTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit GridTreeView(QWidget *parent = nullptr);

    GridHeader *gridHeader() const { return m_header; }
    void setGridModel(GridViewModel *model);
    void setStyles(const GridStyles &styles) { m_styles = styles; }
    void setNoDataText(const QString &text);

signals:
    // Emitted before the view handles the key; a receiver that accepts the event consumes it.
    void keyPressedFirst(QKeyEvent *event);
    void mouseMovedOver(const QPoint &viewportPos);
    void mouseDoubleClickedAt(const QPoint &viewportPos);
    void mouseClickedAt(const QPoint &viewportPos);
    void contextMenuAt(const QPoint &viewportPos, const QPoint &globalPos);
    void focusEntered();
    void focusLeft();
    void viewportResized();

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect,
                      const QModelIndex &index) const override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawGroupRow(QPainter *painter, const QStyleOptionViewItem &option,
                      const QModelIndex &index) const;
    QColor groupColor() const;

    GridHeader *m_header = nullptr;
    GridViewModel *m_model = nullptr;
    GridStyles m_styles;
    QString m_noDataText;
    QPoint m_pressPos;
};
