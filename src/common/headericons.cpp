#include "common/headericons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kIconBlue(40, 70, 150);
const QColor kTulipRed(200, 30, 50);
const QColor kLeafGreen(60, 140, 60);

QPixmap blank(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap personIcon(int size)
{
    QPixmap pixmap = blank(QSize(size, size));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kIconBlue);
    const qreal s = size;
    p.drawEllipse(QRectF(s * 0.3, s * 0.05, s * 0.4, s * 0.4));
    QPainterPath body;
    body.moveTo(s * 0.1, s);
    body.cubicTo(s * 0.1, s * 0.5, s * 0.9, s * 0.5, s * 0.9, s);
    body.closeSubpath();
    p.drawPath(body);
    return pixmap;
}

QPixmap telephoneIcon(int size)
{
    QPixmap pixmap = blank(QSize(size, size));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath handset;
    handset.moveTo(s * 0.15, s * 0.15);
    handset.lineTo(s * 0.35, s * 0.1);
    handset.lineTo(s * 0.42, s * 0.32);
    handset.lineTo(s * 0.32, s * 0.4);
    handset.quadTo(s * 0.42, s * 0.58, s * 0.6, s * 0.68);
    handset.lineTo(s * 0.68, s * 0.58);
    handset.lineTo(s * 0.9, s * 0.65);
    handset.lineTo(s * 0.85, s * 0.85);
    handset.quadTo(s * 0.1, s * 0.9, s * 0.15, s * 0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(kIconBlue);
    p.drawPath(handset);
    return pixmap;
}

QPixmap hammerIcon(int size)
{
    QPixmap pixmap = blank(QSize(size, size));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.translate(s / 2, s / 2);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 90, 40));
    p.drawRect(QRectF(-s * 0.06, -s * 0.1, s * 0.12, s * 0.55)); // handle
    p.setBrush(QColor(110, 60, 20));
    p.drawRoundedRect(QRectF(-s * 0.3, -s * 0.38, s * 0.6, s * 0.28), s * 0.05, s * 0.05); // head
    p.resetTransform();
    p.setBrush(QColor(90, 90, 90));
    p.drawRect(QRectF(s * 0.05, s * 0.85, s * 0.5, s * 0.12)); // block
    return pixmap;
}

QPixmap informationIcon(int size)
{
    QPixmap pixmap = blank(QSize(size, size));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(20, 50, 130), qMax(1.0, s / 24)));
    p.setBrush(QColor(40, 100, 210));
    p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.43, s * 0.2, s * 0.14, s * 0.14));
    p.drawRoundedRect(QRectF(s * 0.43, s * 0.4, s * 0.14, s * 0.4), s * 0.03, s * 0.03);
    return pixmap;
}

QPixmap auctionLogo(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    // The tulip at the left, as high as the logo.
    const qreal cx = h * 0.45;
    p.setPen(QPen(kLeafGreen, qMax(1.5, h / 25)));
    p.drawLine(QPointF(cx, h * 0.5), QPointF(cx, h * 0.95));
    p.setPen(Qt::NoPen);
    p.setBrush(kLeafGreen);
    QPainterPath leaf;
    leaf.moveTo(cx, h * 0.95);
    leaf.quadTo(cx - h * 0.35, h * 0.75, cx - h * 0.3, h * 0.5);
    leaf.quadTo(cx - h * 0.1, h * 0.7, cx, h * 0.95);
    p.drawPath(leaf);
    p.setBrush(kTulipRed);
    QPainterPath flower;
    flower.moveTo(cx - h * 0.22, h * 0.1);
    flower.lineTo(cx - h * 0.11, h * 0.25);
    flower.lineTo(cx, h * 0.06);
    flower.lineTo(cx + h * 0.11, h * 0.25);
    flower.lineTo(cx + h * 0.22, h * 0.1);
    flower.cubicTo(cx + h * 0.25, h * 0.45, cx + h * 0.15, h * 0.55, cx, h * 0.55);
    flower.cubicTo(cx - h * 0.15, h * 0.55, cx - h * 0.25, h * 0.45, cx - h * 0.22, h * 0.1);
    p.drawPath(flower);

    // The name and what the firm is, right of the tulip.
    const QRectF text(h * 0.9, 0, size.width() - h * 0.9, h);
    QFont name(QStringLiteral("Arial"));
    name.setBold(true);
    name.setPixelSize(qMax(8, int(h * 0.42)));
    p.setFont(name);
    p.setPen(kIconBlue);
    p.drawText(QRectF(text.left(), h * 0.08, text.width(), h * 0.5),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZELMAR"));
    QFont line(QStringLiteral("Arial"));
    line.setPixelSize(qMax(6, int(h * 0.17)));
    p.setFont(line);
    p.setPen(kTulipRed);
    p.drawText(QRectF(text.left(), h * 0.58, text.width(), h * 0.3),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("BLOEMBOLLENVEILING"));
    return pixmap;
}
