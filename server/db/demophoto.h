#pragma once

#include <QByteArray>
#include <QColor>

namespace ServerDb {

// A small photo of a lot: bulbs in the crop's colour on soil, as a JPEG of a few kilobytes; the
// same colour and variant give the same picture.
QByteArray lotPhoto(const QColor &colour, int variant);

} // namespace ServerDb
