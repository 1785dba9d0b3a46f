/*
 * Draws a 160 by 120 picture of eighteen ellipses on a brown ground, every third one in the given
 * colour and the others in a tan shade set by variant. It returns the picture as JPEG bytes at
 * quality 70.
 */
#include "db/demophoto.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <random>

namespace ServerDb {

QByteArray lotPhoto(const QColor &colour, int variant)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(120, 85, 50));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The seed comes from variant and the colour's RGB value, so the same pair always draws the
    // same shapes.
    std::mt19937 random(unsigned(variant * 7919 + colour.rgb()));
    for (int i = 0; i < 18; ++i) {
        const int x = int(random() % 150);
        const int y = int(random() % 110);
        const int w = 14 + int(random() % 12);
        painter.setBrush(i % 3 == 0 ? colour
                                    : QColor(210, 180, 130).darker(100 + variant * 7 % 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(x - w / 2, y - w / 2, w, w + 4);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty array is returned when JPEG encoding fails.
    if (!image.save(&buffer, "JPG", 70))
        return {};
    return bytes;
}

} // namespace ServerDb
