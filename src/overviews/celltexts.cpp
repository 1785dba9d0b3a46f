/*
 * Turns grid cell values into display text: TwoDecimals hands the number, or 0 when the value does
 * not convert, to the grid's "0.00" format, and PaddedPrice formats with the current locale,
 * padded on the left to five characters.
 */
#include "overviews/celltexts.h"

#include "platform/ui/gridnumberformat.h"

#include <QLocale>

QString TwoDecimals(const QVariant &Value)
{
    bool ok = false;
    const double number = Value.toDouble(&ok);
    return gridFormatNumber(QStringLiteral("0.00"), ok ? number : 0.0);
}

QString PaddedPrice(const QVariant &Value)
{
    if (Value.isNull() || !Value.isValid())
        return QString();
    return QLocale().toString(Value.toDouble(), 'f', 2).rightJustified(5, QLatin1Char(' '));
}
