/*
 * Binds client wire values and named numeric parameters to prepared SQLite statements, mapping
 * each accepted CBOR kind to a SQLite storage class.
 */
#include "providers/sqlbinding.h"

#include "platform/net/values.h"

#include <sqlite3.h>

#include <stdexcept>

namespace Providers {

void bindWireValue(sqlite3_stmt *stmt, int index, const QCborValue &value)
{
    // This check comes before the switch, which has no case for tagged date-times; the date-time
    // is stored as its day number.
    if (const auto date = Net::toDateTime(value)) {
        sqlite3_bind_double(stmt, index, date->days);
        return;
    }
    switch (value.type()) {
    case QCborValue::Null:
    case QCborValue::Undefined:
        sqlite3_bind_null(stmt, index);
        return;
    case QCborValue::Integer:
        sqlite3_bind_int64(stmt, index, value.toInteger());
        return;
    case QCborValue::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QCborValue::True:
    case QCborValue::False:
        // Booleans are stored as the integers 0 and 1.
        sqlite3_bind_int(stmt, index, value.isTrue() ? 1 : 0);
        return;
    case QCborValue::String: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local array is
        // destroyed on return.
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case QCborValue::ByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    // Any other kind, such as maps or arrays, throws and leaves this index unbound.
    default:
        throw std::invalid_argument("Waarde van een soort die niet opgeslagen kan worden");
    }
}

void bindNamed(sqlite3_stmt *stmt, const char *name, qint64 value)
{
    // Index 0 means the statement has no such parameter, and the value is skipped.
    if (const int index = sqlite3_bind_parameter_index(stmt, name))
        sqlite3_bind_int64(stmt, index, value);
}

void bindNamed(sqlite3_stmt *stmt, const char *name, double value)
{
    if (const int index = sqlite3_bind_parameter_index(stmt, name))
        sqlite3_bind_double(stmt, index, value);
}

} // namespace Providers
