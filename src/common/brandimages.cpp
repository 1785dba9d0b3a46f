/*
 * Paints the program's branding from code onto transparent pixmaps. One tulip routine serves both
 * the wide logo and the program icon, while the user and helpdesk glyphs are plain navy shapes.
 * Each public function makes its own blank pixmap and opens an antialiased QPainter on it. It
 * draws in coordinates that are fractions of the requested size, so every picture scales with its
 * argument.
 */
#include "common/brandimages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kPetal(214, 40, 57);
const QColor kLeaf(46, 139, 87);
const QColor kNavy(0, 0, 128);

// Filled with transparency because a new QPixmap's contents are undefined; anything left unpainted
// stays see-through.
QPixmap blank(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A tulip filling box: a cup of three petals on a stem with one leaf.
void drawTulip(QPainter &painter, const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const QPointF origin = box.topLeft();
    // Maps fractions of the box to pixels: with a 40 by 50 box at (4, 0), at(0.5, 0.5) gives (24,
    // 25).
    auto at = [&](qreal x, qreal y) { return origin + QPointF(x * w, y * h); };

    // The stem is stroked at 7% of the box width but at least one pixel, so the 16-pixel icon (box
    // 12.8 wide, pen 0.9) still gets a one-pixel stem.
    painter.setPen(QPen(kLeaf, qMax(1.0, w * 0.07), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(at(0.5, 0.5), at(0.5, 0.98));
    QPainterPath leaf;
    leaf.moveTo(at(0.5, 0.95));
    leaf.quadTo(at(0.15, 0.8), at(0.2, 0.55));
    leaf.quadTo(at(0.45, 0.7), at(0.5, 0.95));
    // The pen goes off before the fills, so the leaf and the cup have no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLeaf);
    painter.drawPath(leaf);

    QPainterPath cup;
    cup.moveTo(at(0.2, 0.12));
    cup.lineTo(at(0.35, 0.3));
    cup.lineTo(at(0.5, 0.05));
    cup.lineTo(at(0.65, 0.3));
    cup.lineTo(at(0.8, 0.12));
    // These two curves close the cup back at its start and round its bottom at 58% of the height,
    // below the stem's top at 50%, so the stem seems to grow out of the cup.
    cup.cubicTo(at(0.85, 0.45), at(0.7, 0.58), at(0.5, 0.58));
    cup.cubicTo(at(0.3, 0.58), at(0.15, 0.45), at(0.2, 0.12));
    painter.setBrush(kPetal);
    painter.drawPath(cup);
}

} // namespace

QPixmap zelmarLogo(int height)
{
    // Four times as wide as high: the tulip takes the first 0.8 of a height, the text starts at
    // 0.95 of a height.
    const int width = height * 4;
    QPixmap pixmap = blank(width, height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTulip(painter, QRectF(0, 0, height * 0.8, height));

    QFont name(QStringLiteral("Arial"));
    name.setBold(true);
    // Font pixel sizes follow the height but stop at 8 and 6 pixels, so a very small logo still
    // gets readable text.
    name.setPixelSize(qMax(8, int(height * 0.48)));
    painter.setFont(name);
    painter.setPen(kNavy);
    const QRectF text(height * 0.95, 0, width - height, height * 0.62);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("ZELMAR"));

    QFont line(QStringLiteral("Arial"));
    line.setPixelSize(qMax(6, int(height * 0.2)));
    painter.setFont(line);
    painter.setPen(kLeaf.darker(120));
    painter.drawText(QRectF(height * 0.97, height * 0.64, width - height, height * 0.3),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("BLOEMBOLLENVEILING"));
    return pixmap;
}

QPixmap userIcon(int size)
{
    QPixmap pixmap = blank(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    painter.drawEllipse(QRectF(size * 0.3, size * 0.05, size * 0.4, size * 0.4));
    // Angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the ellipse; the
    // ellipse reaches 1.4 sizes down and the pixmap clips it.
    painter.drawChord(QRectF(size * 0.1, size * 0.5, size * 0.8, size * 0.9), 0, 180 * 16);
    return pixmap;
}

QPixmap helpdeskIcon(int size)
{
    QPixmap pixmap = blank(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kNavy, qMax(1.0, size * 0.12)));
    painter.setBrush(Qt::NoBrush);
    // A headset: the band and two ear pieces.
    painter.drawArc(QRectF(size * 0.15, size * 0.1, size * 0.7, size * 0.75), 0, 180 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    // The corner radii are a fixed two pixels at every size.
    painter.drawRoundedRect(QRectF(size * 0.08, size * 0.45, size * 0.22, size * 0.35), 2, 2);
    painter.drawRoundedRect(QRectF(size * 0.7, size * 0.45, size * 0.22, size * 0.35), 2, 2);
    return pixmap;
}

QIcon brintalIcon()
{
    QIcon icon;
    // A pixmap per size lets QIcon pick the nearest one for each use instead of scaling a single
    // image.
    for (int size : {16, 32, 64}) {
        QPixmap pixmap = blank(size, size);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        drawTulip(painter, QRectF(size * 0.1, 0, size * 0.8, size));
        // The painter ends before the pixmap is added, so the icon receives the finished drawing.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
