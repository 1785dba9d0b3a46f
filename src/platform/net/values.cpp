/*
 * Converts values between QVariant and CBOR for the wire, with Rtl::DateTime carried as a tagged
 * double. toCbor widens integral kinds to qint64 and tags date-times. fromCbor maps each CBOR kind
 * back to the QVariant kind that Param::setValue accepts, so values read from the wire store
 * without further conversion.
 */
#include "platform/net/values.h"

#include <QCborArray>
#include <QCborMap>

namespace Net {

QCborValue dateTimeValue(Rtl::DateTime value)
{
    // Only the double day count travels, fraction included.
    return QCborValue(DateTimeTag, QCborValue(value.days));
}

bool isDateTime(const QCborValue &value)
{
    // The tagged content must be a double; the tag around an integer is not a date-time.
    return value.isTag() && value.tag() == DateTimeTag && value.taggedValue().isDouble();
}

std::optional<Rtl::DateTime> toDateTime(const QCborValue &value)
{
    if (!isDateTime(value))
        return std::nullopt;
    return Rtl::DateTime{value.taggedValue().toDouble()};
}

QCborValue toCbor(const QVariant &value)
{
    if (value.isNull())
        return QCborValue(QCborValue::Null);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
        // All signed and small unsigned kinds go out as one 64-bit CBOR integer.
        return QCborValue(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QCborValue(qint64(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return QCborValue(value.toDouble());
    case QMetaType::QString:
        return QCborValue(value.toString());
    case QMetaType::QByteArray:
        return QCborValue(value.toByteArray());
    default:
        break;
    }
    // Checked after the switch because the custom metatype has no case of its own.
    if (value.metaType() == QMetaType::fromType<Rtl::DateTime>())
        return dateTimeValue(value.value<Rtl::DateTime>());
    return QCborValue::fromVariant(value);
}

QVariant fromCbor(const QCborValue &value)
{
    // Null and undefined both become a null QVariant.
    switch (value.type()) {
    case QCborValue::Null:
    case QCborValue::Undefined:
        return QVariant();
    case QCborValue::False:
    case QCborValue::True:
        return value.toBool();
    case QCborValue::Integer:
        // Kept as qint64, the integer kind Param stores without conversion.
        return QVariant::fromValue(value.toInteger());
    case QCborValue::Double:
        return value.toDouble();
    case QCborValue::String:
        return value.toString();
    case QCborValue::ByteArray:
        return value.toByteArray();
    default:
        break;
    }
    // Tags reach this point; the date-time tag becomes Rtl::DateTime and any other tag is left to
    // toVariant.
    if (const auto dt = toDateTime(value))
        return QVariant::fromValue(*dt);
    return value.toVariant();
}

} // namespace Net
