/*
 * Paints the message box's title-bar pictures into transparent square pixmaps with an antialiasing
 * painter. blank gives the empty canvas, drawBubble outlines a rounded body joined with a tail,
 * and drawMark centres a bold character in a box. warningIcon draws its own mark as shapes, while
 * helpIcon stacks two bubbles with their marks.
 */
#include "common/messageicons.h"

#include "common/palette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap blank(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawMark(QPainter &painter, const QRectF &box, const QString &mark, const QColor &color)
{
    // The font is 80% of the box height and at least 6 px: at size 32 a bubble is 14.72 high,
    // giving 11 px.
    painter.setFont(Palette::arial(qMax(6, int(box.height() * 0.8)), true));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, mark);
}

void drawBubble(QPainter &painter, const QRectF &body, bool tailLeft, const QColor &fill)
{
    QPainterPath path;
    path.addRoundedRect(body, body.height() * 0.3, body.height() * 0.3);
    QPainterPath tail;
    // The tail starts a quarter of the width in from the side it points to, leans 15% of the width
    // further out, and ends 35% of the height below the body.
    const qreal x =
        tailLeft ? body.left() + body.width() * 0.25 : body.right() - body.width() * 0.25;
    const qreal dx = tailLeft ? -body.width() * 0.15 : body.width() * 0.15;
    // Starting 1 px above the bottom makes the tail overlap the body, so united gives one outline
    // without a line between them.
    tail.moveTo(x - body.width() * 0.1, body.bottom() - 1);
    tail.lineTo(x + dx, body.bottom() + body.height() * 0.35);
    tail.lineTo(x + body.width() * 0.1, body.bottom() - 1);
    tail.closeSubpath();
    path = path.united(tail);
    painter.setPen(QPen(fill.darker(160), 1.2));
    painter.setBrush(fill);
    painter.drawPath(path);
}

} // namespace

QPixmap warningIcon(int size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal m = size * 0.08;
    QPolygonF triangle;
    triangle << QPointF(size / 2.0, m) << QPointF(size - m, size - m) << QPointF(m, size - m);
    painter.setPen(QPen(QColor(170, 90, 0), 1.5));
    painter.setBrush(QColor(255, 150, 20));
    painter.drawPolygon(triangle);
    // The mark drawn as a bar and a dot, so it stays bold at any size.
    const qreal w = size * 0.11;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(size / 2.0 - w / 2, size * 0.34, w, size * 0.34), w / 3, w / 3);
    painter.drawEllipse(QPointF(size / 2.0, size * 0.79), w * 0.6, w * 0.6);
    return pixmap;
}

QPixmap helpIcon(int size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF back(size * 0.38, size * 0.08, size * 0.58, size * 0.46);
    const QRectF front(size * 0.04, size * 0.34, size * 0.58, size * 0.46);
    // The back bubble is drawn first, so the front one covers its lower-left corner where the two
    // rectangles overlap.
    drawBubble(painter, back, false, QColor(255, 200, 60));
    drawMark(painter, back, QStringLiteral("!"), QColor(120, 60, 0));
    drawBubble(painter, front, true, QColor(90, 150, 230));
    drawMark(painter, front, QStringLiteral("?"), Qt::white);
    return pixmap;
}
