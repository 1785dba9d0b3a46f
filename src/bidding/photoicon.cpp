/*
 * Paints a small camera on a transparent square pixmap of the given side, deriving every position,
 * radius and pen width from that side so the icon scales with it.
 */
#include "bidding/photoicon.h"

#include <QPainter>

QPixmap photoIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The outline is one sixteenth of the side but never thinner than one pixel, so a 16-pixel
    // icon and anything smaller get a 1-pixel pen.
    p.setPen(QPen(QColor(40, 40, 40), qMax(1.0, s / 16)));
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.55), s * 0.08, s * 0.08); // body
    p.drawRect(QRectF(s * 0.34, s * 0.18, s * 0.32, s * 0.14));                           // top
    p.setBrush(QColor(170, 200, 235));
    p.drawEllipse(QPointF(s * 0.5, s * 0.57), s * 0.17, s * 0.17); // lens
    return pixmap;
}
