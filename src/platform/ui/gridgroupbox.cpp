/*
 * Shows one box per group column from left to right, each a step lower than the previous, joined
 * by elbow lines. Mouse handling tells a click from a drag: a click emits groupClicked, and a drag
 * starts a column drag that emits groupRemoved when nothing accepted the drop. Dropped header
 * columns or group boxes get an insert index from the drop point and emit columnDropped or
 * groupMoved. The boxes change only through setItems.
 */
#include "platform/ui/gridgroupbox.h"

#include "platform/ui/columndrag.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridheader.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace {
constexpr int margin = 6;   // pixels around and between the boxes
constexpr int stepDown = 4; // pixels each deeper level sits lower
} // namespace

GridGroupBox::GridGroupBox(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
}

void GridGroupBox::setItems(const QList<Item> &items)
{
    m_items = items;
    updateGeometry();
    update();
}

QSize GridGroupBox::sizeHint() const
{
    const int boxHeight = fontMetrics().height() + 8;
    // The height grows by stepDown for each box after the first; e.g. three boxes with a 14-pixel
    // font give 22 + 12 + 8 = 42 pixels.
    return QSize(200, boxHeight + 2 * margin + stepDown * qMax(0, int(m_items.size()) - 1));
}

QRect GridGroupBox::itemRect(int i) const
{
    const QFontMetrics fm = fontMetrics();
    int x = margin;
    for (int j = 0; j < i; ++j)
        x += fm.horizontalAdvance(m_items.at(j).caption) + 26 + margin;
    const int w = fm.horizontalAdvance(m_items.at(i).caption) + 26;
    return QRect(x, margin + i * stepDown, w, fm.height() + 8);
}

int GridGroupBox::itemAt(const QPoint &pos) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (itemRect(i).contains(pos))
            return i;
    }
    return -1;
}

int GridGroupBox::insertIndexAt(const QPoint &pos) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        // The insert index is the first box whose centre lies right of the point, or the end; only
        // x counts, not the step down.
        if (pos.x() < itemRect(i).center().x())
            return i;
    }
    return int(m_items.size());
}

void GridGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_items.isEmpty()) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         DataGrid::groupByBoxText());
        return;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect r = itemRect(i);
        if (i > 0) {
            const QRect prev = itemRect(i - 1);
            painter.setPen(palette().color(QPalette::Dark));
            // The elbow runs down from near the previous box's right end, then right to the middle
            // of this box's left edge.
            painter.drawLine(prev.right() - 6, prev.bottom(), prev.right() - 6, r.center().y());
            painter.drawLine(prev.right() - 6, r.center().y(), r.left(), r.center().y());
        }
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(palette().color(QPalette::Button));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(r.adjusted(6, 0, -18, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         m_items.at(i).caption);
        const int cx = r.right() - 10, cy = r.center().y();
        // Descending points down and ascending points up, the same triangles the header draws.
        const QPolygon tri =
            m_items.at(i).descending
                ? QPolygon({QPoint(cx - 4, cy - 2), QPoint(cx + 4, cy - 2), QPoint(cx, cy + 3)})
                : QPolygon({QPoint(cx - 4, cy + 3), QPoint(cx + 4, cy + 3), QPoint(cx, cy - 2)});
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Dark));
        painter.drawPolygon(tri);
    }
}

void GridGroupBox::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    // Only a left press on a box arms a click or a drag; any other press disarms it.
    m_pressItem = event->button() == Qt::LeftButton ? itemAt(m_pressPos) : -1;
}

void GridGroupBox::mouseMoveEvent(QMouseEvent *event)
{
    // A drag starts only after the pointer has moved the platform's drag distance with the left
    // button still held.
    if (m_pressItem < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPos).manhattanLength() <
            QApplication::startDragDistance())
        return;
    const int column = m_items.at(m_pressItem).column;
    const QRect r = itemRect(m_pressItem);
    // Cleared before the drag so the release that ends the drag is not taken as a click.
    m_pressItem = -1;
    // An ignored drag means no target took the box, which removes that grouping.
    if (dragColumn(this, groupMimeType, column, r, m_pressPos) == Qt::IgnoreAction)
        emit groupRemoved(column);
}

void GridGroupBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only when press and release hit the same box.
    if (m_pressItem >= 0 && itemAt(event->position().toPoint()) == m_pressItem)
        emit groupClicked(m_items.at(m_pressItem).column);
    m_pressItem = -1;
}

void GridGroupBox::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // Only column headers and group boxes are accepted here; other drag data is refused on entry.
    if (mime->hasFormat(GridHeader::columnMimeType) || mime->hasFormat(groupMimeType))
        event->acceptProposedAction();
}

void GridGroupBox::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void GridGroupBox::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    const int index = insertIndexAt(event->position().toPoint());
    // ok stays false when the payload is not a number, and the drop is then not accepted.
    bool ok = false;
    if (mime->hasFormat(GridHeader::columnMimeType)) {
        const int column = mime->data(GridHeader::columnMimeType).toInt(&ok);
        if (ok)
            emit columnDropped(column, index);
    } else if (mime->hasFormat(groupMimeType)) {
        const int column = mime->data(groupMimeType).toInt(&ok);
        if (ok)
            emit groupMoved(column, index);
    }
    if (ok)
        event->acceptProposedAction();
}
