#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

// The pictures of the working windows' headers and title panels beside those of brandimages.h,
// drawn rather than loaded, so they need no files.

// An auction hammer.
QPixmap hammerIcon(int size);

// A blue circular information sign.
QPixmap informationIcon(int size);

// A square picture of size pixels, transparent, that draw paints with an antialiasing painter
// (s: the size as a real number).
QPixmap drawnIcon(int size, const std::function<void(QPainter &p, qreal s)> &draw);
