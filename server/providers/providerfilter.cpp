/*
 * Turns the client's filter text into one of three kinds, using two anchored patterns, and checks
 * that the named column exists in the provider's fields. matches() then tests a row against the
 * filter. It finds the column again by name in the given fields on every call, so parse and
 * matches may be handed different field lists.
 */
#include "providers/providerfilter.h"

#include "platform/net/values.h"
#include "platform/rtl/datetime.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace Providers {

ProviderFilter ProviderFilter::parse(const QString &text, const FieldList &fields)
{
    ProviderFilter filter;
    // Blank or whitespace-only text gives Kind::All. Every row matches it, and no column check is
    // made.
    if (text.trimmed().isEmpty())
        return filter;

    static const QRegularExpression dateShape(
        QStringLiteral("^\\s*(splselldate)\\s*>=\\s*(\\d{1,2})-(\\d{1,2})-(\\d{4})\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression equalsShape(
        QStringLiteral("^\\s*(bidcommissionair|trabuyerid|srquserid)\\s*=\\s*(-?\\d{1,18})\\s*$"),
        QRegularExpression::CaseInsensitiveOption);

    // The captures are day, month and year, in that order. An impossible combination fails isValid
    // and is refused rather than rolled over.
    if (const auto m = dateShape.match(text); m.hasMatch()) {
        const QDate date(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(2).toInt());
        if (!date.isValid())
            throw std::invalid_argument("Ongeldige datum in het filter: " +
                                        text.left(80).toStdString());
        filter.m_kind = Kind::DateOnOrAfter;
        filter.m_column = m.captured(1);
        // The stored value is the date's whole day number, the unit that matches() compares
        // against.
        filter.m_value = Rtl::DateTime::fromDate(date).wholeDays();
    } else if (const auto e = equalsShape.match(text); e.hasMatch()) {
        filter.m_kind = Kind::ColumnEquals;
        filter.m_column = e.captured(1);
        // The pattern allows at most 18 digits, so toLongLong cannot overflow a qint64.
        filter.m_value = e.captured(2).toLongLong();
    } else {
        throw std::invalid_argument("Dit filter wordt niet aangenomen: " +
                                    text.left(80).toStdString());
    }
    // Reached only for the two non-empty shapes. The column keeps the case the client wrote, since
    // indexOfField ignores case.
    if (indexOfField(fields, filter.m_column) < 0)
        throw std::invalid_argument("Het filter noemt een kolom die de provider niet heeft: " +
                                    filter.m_column.toStdString());
    return filter;
}

std::optional<qint64> ProviderFilter::userId() const
{
    if (m_kind == Kind::ColumnEquals)
        return m_value;
    return std::nullopt;
}

bool ProviderFilter::matches(const FieldList &fields, const QCborArray &row) const
{
    if (m_kind == Kind::All)
        return true;
    // The column is looked up on each call; a missing column or a row shorter than the fields
    // never matches.
    const int at = indexOfField(fields, m_column);
    if (at < 0 || at >= row.size())
        return false;
    const QCborValue value = row.at(at);
    if (m_kind == Kind::DateOnOrAfter) {
        // The day count comes from a tagged date-time or a plain number. floor drops the time of
        // day, so a value of 45000.75 matches a filter value of 45000.
        const auto date = Net::toDateTime(value);
        double days = 0;
        if (date)
            days = date->days;
        else if (value.isDouble() || value.isInteger())
            days = value.toDouble();
        else
            return false;
        return std::floor(days) >= double(m_value);
    }
    // Only an integer CBOR value matches; a double or string with the same numeric value does not.
    return value.isInteger() && value.toInteger() == m_value;
}

} // namespace Providers
