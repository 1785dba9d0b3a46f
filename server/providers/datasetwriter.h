#pragma once

#include "providers/fielddef.h"

#include <QCborArray>
#include <QCborValue>
#include <QSet>

#include <functional>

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

// Decides per row whether the session may see it; empty: every row.
using RowPredicate = std::function<bool(sqlite3_stmt *)>;

// Steps `stmt` to its end and writes its result as a dataset ("fields", then "rows") straight
// from SQLite's values into `out`, without an intermediate value per cell. Columns left
// unresolved by resultColumns take the type of their value in the first row. Returns the number
// of rows written. Throws std::runtime_error with SQLite's text when a step fails.
qint64 writeDataset(Net::MessageWriter &out, sqlite3_stmt *stmt, const FieldList *declared,
                    const RowPredicate &visible = {});

// The current row's value of `column` as the field's wire value.
QCborValue columnValue(sqlite3_stmt *stmt, int column, Net::DataType type);

// The current row as wire values, one per entry of `columns` (the statement's columns in order).
QCborArray currentRow(sqlite3_stmt *stmt, const QList<ResultColumn> &columns);

// Rows that carry a bid's, transaction's, demand's or user's owner (biduserid, bidcommissionair,
// trabuyerid, srquserid, usrid) are visible only when one of those is in `users`; rows without
// such columns always are.
RowPredicate ownedRowsOnly(sqlite3_stmt *stmt, const QSet<qint64> &users);

} // namespace Providers
