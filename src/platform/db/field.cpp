/*
 * Reads and writes one field of a dataset's current row through the dataset. Every getter goes
 * through value(), which asks the dataset to decode the field from its current row data. The
 * result is then converted according to the field's declared type. A null gives the kind's empty
 * value, and a text that cannot be converted throws DataSetError via notConvertible. Every setter
 * hands a QVariant to the dataset's writeField, which decides whether the write is allowed.
 */
#include "platform/db/field.h"

#include "platform/db/clientdataset.h"
#include "platform/db/dataseterror.h"

#include <cmath>

namespace Db {

namespace {

// Shared by all conversions, so that each message names the offending text and the kind that was
// asked for.
[[noreturn]] void notConvertible(const QString &text, const char *what)
{
    throw DataSetError(
        QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(what)));
}

} // namespace

const FieldDef &Field::def() const
{
    return m_dataSet->fieldDef(m_index);
}

QVariant Field::value() const
{
    // An open dataset without rows reads as nulls, as the windows expect of an empty result.
    if (m_dataSet->isActive() && m_dataSet->state() == DataSetState::Browse &&
        m_dataSet->recNo() < 0)
        return {};
    return m_dataSet->readValue(m_dataSet->currentData(), m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (type()) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return v.toLongLong();
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::Float:
        // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
        return qint64(std::llround(v.toDouble()));
    case FieldType::DateTime:
        // A date-time gives its whole days, dropping the time of day.
        return v.value<Rtl::DateTime>().wholeDays();
    default: {
        bool ok = false;
        // Other types, texts above all, are parsed after trimming: ' 42 ' gives 42, while '4.2'
        // throws.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            notConvertible(v.toString(), "integer");
        return n;
    }
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (type()) {
    case FieldType::DateTime:
        // Keeps the fraction of the day count, so the time of day survives.
        return v.value<Rtl::DateTime>().days;
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            notConvertible(v.toString(), "floating point");
        return d;
    }
    default:
        return v.toDouble();
    }
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    // Only the words true and false count, in any case and after trimming. '1' or 'yes' in a text
    // field throws.
    if (isTextType(type())) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        notConvertible(t, "Boolean");
    }
    if (type() == FieldType::DateTime)
        return v.value<Rtl::DateTime>().days != 0;
    // Numbers are true when nonzero: 0.0 is false and -1 is true.
    return v.toDouble() != 0;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (type()) {
    // A Blob returns its bytes decoded as UTF-8, whereas displayText would show only (BLOB).
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return displayText();
    }
}

Rtl::DateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (type() == FieldType::DateTime)
        return v.value<Rtl::DateTime>();
    // A text is tried first as a date-time and then as a date alone.
    if (isTextType(type())) {
        const QString t = v.toString();
        if (const auto dt = Rtl::parseDateTime(t))
            return *dt;
        if (const auto d = Rtl::parseDate(t))
            return *d;
        notConvertible(t, "date");
    }
    // Any other type is read as a day count through asFloat, so an Integer 3 becomes
    // Rtl::DateTime::fromDays(3).
    return Rtl::DateTime::fromDays(asFloat());
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (type() == FieldType::Blob)
        return v.toByteArray();
    // Non-Blob fields give the UTF-8 of asString, which is their display text.
    return asString().toUtf8();
}

QString Field::displayText() const
{
    return textOf(type(), value());
}

QString Field::textOf(FieldType type, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (type) {
    case FieldType::DateTime: {
        const Rtl::DateTime dt = v.value<Rtl::DateTime>();
        // A day count without a fraction shows the date only: 3.0 shows as a date, 3.25 as a date
        // and time.
        return dt.days == std::trunc(dt.days) ? Rtl::formatDate(dt) : Rtl::formatDateTime(dt);
    }
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
        // Uses up to 15 significant digits, so 0.1 shows as 0.1 rather than a long binary
        // expansion.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

void Field::clear()
{
    m_dataSet->writeField(m_index, QVariant());
}

void Field::setInteger(qint64 value)
{
    // fromValue keeps qint64 as the variant's type.
    m_dataSet->writeField(m_index, QVariant::fromValue(value));
}

void Field::setFloat(double value)
{
    m_dataSet->writeField(m_index, value);
}

void Field::setBoolean(bool value)
{
    m_dataSet->writeField(m_index, value);
}

void Field::setString(const QString &value)
{
    m_dataSet->writeField(m_index, value);
}

void Field::setDateTime(Rtl::DateTime value)
{
    // Stored as the Rtl::DateTime custom type, which value<Rtl::DateTime>() in the readers
    // expects.
    m_dataSet->writeField(m_index, QVariant::fromValue(value));
}

void Field::setBytes(const QByteArray &value)
{
    m_dataSet->writeField(m_index, value);
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->writeField(m_index, value);
}

} // namespace Db
