#pragma once

#include "platform/rtl/datetime.h"

#include <QCborValue>
#include <QVariant>
#include <QtCborCommon>

#include <optional>

namespace Net {

// A date-time travels as this tag around a float of days since 30-12-1899, so that it is never
// confused with a plain float.
constexpr QCborTag DateTimeTag = QCborTag(1899);

QCborValue dateTimeValue(Rtl::DateTime value);
bool isDateTime(const QCborValue &value);
// The day number of a tagged date-time; nullopt for anything else.
std::optional<Rtl::DateTime> toDateTime(const QCborValue &value);

// QVariant <-> wire value. Rtl::DateTime in a QVariant becomes the tagged date-time and back;
// QByteArray bytes, QString text, integral numbers 64-bit integers, null QVariant null.
QCborValue toCbor(const QVariant &value);
QVariant fromCbor(const QCborValue &value);

} // namespace Net
