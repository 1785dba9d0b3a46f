#pragma once

#include <QCborValue>
#include <QString>

struct sqlite3_stmt;

namespace Providers {

// Binds a wire value: null, integer, float, Boolean (0/1), text, bytes, or a tagged date-time
// (its day number). Throws std::invalid_argument for any other CBOR value.
void bindWireValue(sqlite3_stmt *stmt, int index, const QCborValue &value);

// Binds `value` to the named parameter (":name") when the statement has it.
void bindNamed(sqlite3_stmt *stmt, const char *name, qint64 value);
void bindNamed(sqlite3_stmt *stmt, const char *name, double value);

} // namespace Providers
