/*
 * Red is the low byte and blue the third byte, so 255 is pure red and 16711680 is pure blue.
 */
#include "platform/rtl/colors.h"

namespace Rtl {

QColor windowsColor(int number)
{
    if (number < 0 || number > 0xFFFFFF)
        return {};
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

int windowsColorNumber(const QColor &color)
{
    return color.blue() << 16 | color.green() << 8 | color.red();
}

} // namespace Rtl
