#include "common/palette.h"

#include "platform/rtl/colors.h"

#include <QWidget>

namespace Palette {

QColor color(int windowsColorNumber)
{
    return Rtl::windowsColor(windowsColorNumber);
}

QString cssColor(int windowsColorNumber)
{
    const QColor c = color(windowsColorNumber);
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QFont arial(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont arialPoints(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"), points);
    font.setBold(bold);
    return font;
}

void setArial(QWidget *widget)
{
    QFont font = widget->font();
    font.setFamily(QStringLiteral("Arial"));
    widget->setFont(font);
}

} // namespace Palette
