#include "lots/bidraise.h"

#include "data/rounding.h"

#include <QLocale>

#include <cmath>

namespace {

// Far above the server's highest price (1,000,000 per 1000), so a raise of a stored price never
// overflows.
constexpr double kMaxPriceCents = 1e15;

} // namespace

std::optional<std::int64_t> PriceCents(double price)
{
    if (!std::isfinite(price) || std::fabs(price * 100) > kMaxPriceCents)
        return std::nullopt;
    return roundHalfEven(price * 100);
}

std::int64_t RaisedCents(std::int64_t cents, int percent)
{
    // In integers: the floating-point form of the raise loses a cent on some prices.
    return cents + cents * percent / 100;
}

QString FormatFixed52(double value)
{
    QString text = QString::number(value, 'f', 2);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text.rightJustified(5, QLatin1Char(' '));
}

QString RaiseCaption(int percent, std::int64_t cents)
{
    return QStringLiteral("+%1% - %2")
        .arg(percent, 3)
        .arg(FormatFixed52(double(RaisedCents(cents, percent)) / 100.0));
}
