/*
 * Turns the Windows colour numbers of palette.h into colours and CSS text, picks black or white
 * text by the contrast ratio of relative luminances, and builds Arial fonts in pixels or points.
 */
#include "common/palette.h"

#include "platform/rtl/colors.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Palette {

QColor color(int windowsColorNumber)
{
    return Rtl::windowsColor(windowsColorNumber);
}

namespace {

double relativeLuminance(const QColor &c)
{
    // Each channel from 0 to 1 is linearised with the sRGB curve: 0.5 gives (0.555 / 1.055)^2.4 ≈
    // 0.214.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 offsets keep the ratio finite for black: white against black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColorFor(const QColor &background)
{
    const QColor black = color(Black);
    const QColor white = color(White);
    // A tie goes to black.
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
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
