/*
 * Converts between the day-count DateTime and Qt's date and time types, and formats and parses the
 * dd-mm-yyyy text form. Every conversion counts days from epoch(), with the fraction being
 * milliseconds since midnight divided by a day's milliseconds.
 */
#include "platform/rtl/datetime.h"

#include <QRegularExpression>

#include <cmath>

namespace Rtl {

namespace {

const QDate &epoch()
{
    // A function-local static is built once, on first use.
    static const QDate d(1899, 12, 30);
    return d;
}

} // namespace

DateTime DateTime::fromDate(QDate date)
{
    return DateTime{double(epoch().daysTo(date))};
}

DateTime DateTime::fromQDateTime(const QDateTime &dt)
{
    const QDateTime local = dt.toLocalTime();
    // The time of day becomes a fraction: 18:00 adds 64800000 / 86400000 = 0.75.
    return DateTime{double(epoch().daysTo(local.date())) +
                    local.time().msecsSinceStartOfDay() / MSecsPerDay};
}

DateTime DateTime::now()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

int DateTime::wholeDays() const
{
    // trunc cuts toward zero, so -1.25 gives -1, not -2.
    return int(std::trunc(days));
}

QDate DateTime::date() const
{
    return epoch().addDays(wholeDays());
}

QDateTime DateTime::toQDateTime() const
{
    const double whole = std::trunc(days);
    // Negative day numbers carry the time as a positive fraction, as the auction system counts.
    const double fraction = std::fabs(days - whole);
    // -1.25 gives the day before the epoch at 06:00, with the fraction rounded to whole
    // milliseconds.
    const qint64 ms = qRound64(fraction * MSecsPerDay);
    return QDateTime(epoch().addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

QString formatDate(DateTime value)
{
    return value.date().toString(QStringLiteral("dd-MM-yyyy"));
}

QString formatDateTime(DateTime value)
{
    return value.toQDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
}

std::optional<DateTime> parseDate(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})[-/](\\d{1,2})[-/](\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // QDate refuses impossible dates such as day 31 of month 2, so no rolling into the next month
    // happens.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return DateTime::fromDate(d);
}

std::optional<DateTime> parseDateTime(const QString &text)
{
    // The first run of non-blanks goes to parseDate. Seconds are optional, and "7:5" reads as
    // 07:05:00.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\S+)\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto day = parseDate(m.captured(1));
    if (!day)
        return std::nullopt;
    const QTime t(m.captured(2).toInt(), m.captured(3).toInt(),
                  m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
    // An hour of 24 or a minute of 60 makes an invalid QTime and is refused.
    if (!t.isValid())
        return std::nullopt;
    return DateTime{day->days + t.msecsSinceStartOfDay() / MSecsPerDay};
}

} // namespace Rtl
