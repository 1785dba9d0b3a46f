/*
 * Paints four grid marks, each by handing drawnIcon a lambda that draws in a square of side s.
 * Every position is a fraction of s, so the mark scales with the size. Pen widths have floors: at
 * s of 7, s / 7 gives 1, so the tick's and the circle's pens stay 1.5 wide.
 */
#include "bidding/bidmarkicons.h"

#include "common/headericons.h"

#include <QPainter>
#include <QPainterPath>

QPixmap sentBidIcon(int size)
{
    return drawnIcon(size, [](QPainter &p, qreal s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 60));
        p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        p.setPen(QPen(Qt::white, qMax(1.5, s / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(s * 0.27, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.68);
        tick.lineTo(s * 0.73, s * 0.34);
        p.drawPath(tick);
    });
}

QPixmap unsentBidIcon(int size)
{
    return drawnIcon(size, [](QPainter &p, qreal s) {
        p.setPen(QPen(QColor(230, 120, 0), qMax(1.5, s / 7)));
        p.setBrush(QColor(255, 235, 200));
        p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
    });
}

QPixmap eitherOrIcon(int size)
{
    return drawnIcon(size, [](QPainter &p, qreal s) {
        // The border keeps a 1-pixel pen at any size; the two black strokes cross at the centre.
        p.setPen(QPen(QColor(120, 100, 0), 1));
        p.setBrush(QColor(255, 230, 0));
        p.drawRoundedRect(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9), s * 0.2, s * 0.2);
        p.setPen(QPen(Qt::black, qMax(1.2, s / 10), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.25, s * 0.3), QPointF(s * 0.75, s * 0.7));
        p.drawLine(QPointF(s * 0.25, s * 0.7), QPointF(s * 0.75, s * 0.3));
    });
}

QPixmap closeCrossIcon(int size)
{
    return drawnIcon(size, [](QPainter &p, qreal s) {
        p.setPen(QPen(QColor(200, 0, 0), qMax(2.0, s / 6), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.2, s * 0.2), QPointF(s * 0.8, s * 0.8));
        p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.8, s * 0.2));
    });
}
