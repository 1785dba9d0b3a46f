/*
 * Draws small header icons in code. drawnIcon prepares a transparent, antialiased square and
 * passes the painter and the edge length to a drawing callback. Each icon function supplies that
 * callback as a lambda that works in fractions of the edge length.
 */
#include "common/headericons.h"

#include <QPainter>
#include <QPainterPath>

QPixmap drawnIcon(int size, const std::function<void(QPainter &p, qreal s)> &draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    return pixmap;
}

QPixmap hammerIcon(int size)
{
    return drawnIcon(size, [](QPainter &p, qreal s) {
        // Rotates about the centre, so the handle and head are drawn upright around the origin and
        // show tilted 45 degrees.
        p.translate(s / 2, s / 2);
        p.rotate(-45);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(140, 90, 40));
        p.drawRect(QRectF(-s * 0.06, -s * 0.1, s * 0.12, s * 0.55)); // handle
        p.setBrush(QColor(110, 60, 20));
        p.drawRoundedRect(QRectF(-s * 0.3, -s * 0.38, s * 0.6, s * 0.28), s * 0.05,
                          s * 0.05); // head
        // Back to pixmap coordinates for the block, which sits unrotated along the bottom.
        p.resetTransform();
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(QRectF(s * 0.05, s * 0.85, s * 0.5, s * 0.12)); // block
    });
}

QPixmap informationIcon(int size)
{
    return drawnIcon(size, [](QPainter &p, qreal s) {
        // The outline is a 24th of the size, but at least one pixel.
        p.setPen(QPen(QColor(20, 50, 130), qMax(1.0, s / 24)));
        p.setBrush(QColor(40, 100, 210));
        p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(s * 0.43, s * 0.2, s * 0.14, s * 0.14));
        p.drawRoundedRect(QRectF(s * 0.43, s * 0.4, s * 0.14, s * 0.4), s * 0.03, s * 0.03);
    });
}
