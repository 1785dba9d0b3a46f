#pragma once

#include "providers/fielddef.h"

#include <QCborArray>
#include <QCborValue>

struct sqlite3_stmt;

namespace Net {
class MessageWriter;
}

namespace Providers {

// The field definition of each result column of `stmt`: by name from `declared` (when given,
// with its spelling, type, size and key flag), else from every column the client declares
// anywhere, else from the column's declared SQL type (VARCHAR(n), INTEGER, FLOAT, BOOLEAN,
// DATETIME, BLOB, MEMO). A column that none of these types is marked with `resolved` false and
// typed String.
struct ResultColumn
{
    Net::FieldDef def;
    bool resolved = true;
};
QList<ResultColumn> resultColumns(sqlite3_stmt *stmt, const FieldList *declared);

// Steps `stmt` to its end and writes its result as a dataset ("fields", then "rows") straight
// from SQLite's values into `out`, without an intermediate value per cell. Columns left
// unresolved by resultColumns take the type of their value in the first row. Returns the number
// of rows written. Throws Server::DatabaseError when a step fails, Server::ServerError when the
// message grows past `maxBytes` (0: no bound).
qint64 writeDataset(Net::MessageWriter &out, sqlite3_stmt *stmt, const FieldList *declared,
                    qint64 maxBytes = 0);

// The current row's value of `column` as the field's wire value.
QCborValue columnValue(sqlite3_stmt *stmt, int column, Net::DataType type);

// The current row as wire values, one per entry of `columns` (the statement's columns in order).
QCborArray currentRow(sqlite3_stmt *stmt, const QList<ResultColumn> &columns);

// Refuses an answer that has grown past `maxBytes` (0: no bound) with Server::ServerError.
void checkAnswerSize(Net::MessageWriter &out, qint64 maxBytes);

} // namespace Providers
