#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Rtl {

// The milliseconds and the minutes of a day: the units of a DateTime's fraction.
inline constexpr double MSecsPerDay = 86400000.0;
inline constexpr double MinutesPerDay = 1440.0;

// A moment as the auction system counts it: days since 30-12-1899, the time of day as the fraction.
// Day 0 is also "no date": a null value from the server reads as 0.
struct DateTime
{
    double days = 0.0;

    friend bool operator==(DateTime a, DateTime b) = default;
    friend auto operator<=>(DateTime a, DateTime b) = default;

    static DateTime fromDays(double d) { return DateTime{d}; }
    static DateTime fromQDateTime(const QDateTime &dt); // local time
    static DateTime fromDate(QDate date);
    static DateTime now();

    QDateTime toQDateTime() const; // local time
    QDate date() const;
    int wholeDays() const; // time of day cut off
};

// "dd-mm-yyyy"; the zero date shows as "30-12-1899".
QString formatDate(DateTime value);
// "dd-mm-yyyy hh:nn:ss".
QString formatDateTime(DateTime value);

// Day, month and year separated by "-" or "/"; impossible dates are refused, never rolled over.
std::optional<DateTime> parseDate(const QString &text);
// A date as parseDate, then a blank and hours, minutes and optional seconds separated by ":".
std::optional<DateTime> parseDateTime(const QString &text);

} // namespace Rtl
