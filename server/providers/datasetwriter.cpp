/*
 * Converts the result of a prepared SQLite statement into dataset messages or CBOR wire values.
 * resultColumns fixes a field definition per result column. writeDataset steps the statement once
 * before writing the field list, so columns still unresolved can take their type from the first
 * row, and then streams every row through writeValue with periodic size checks. columnValue and
 * currentRow apply the same per-type conversion for callers that read the current row themselves.
 */
#include "providers/datasetwriter.h"

#include "providers/declaredfields.h"

#include "platform/net/messagewriter.h"
#include "platform/net/values.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include "core/database.h"

namespace Providers {

namespace {

// Returns a field definition without a name, which the caller fills in. Returns nullopt for a null
// declared type (expression columns have none) and for any spelling not listed, such as NUMERIC or
// a VARCHAR with no size.
std::optional<Net::FieldDef> fromDeclaredType(const char *declType)
{
    if (!declType)
        return std::nullopt;
    const QString type = QString::fromLatin1(declType).trimmed().toUpper();
    Net::FieldDef def;
    // Spaces may precede the parenthesis, so "nchar (10)" (upper-cased above) gives a String of
    // size 10; the pattern is compiled once.
    static const QRegularExpression sized(QStringLiteral("^(?:N?VARCHAR|N?CHAR)\\s*\\((\\d+)\\)$"));
    if (const auto m = sized.match(type); m.hasMatch()) {
        def.type = Net::DataType::String;
        def.size = m.captured(1).toInt();
    } else if (type == QLatin1String("INTEGER") || type == QLatin1String("INT")) {
        def.type = Net::DataType::Integer;
    } else if (type == QLatin1String("FLOAT") || type == QLatin1String("REAL") ||
               type == QLatin1String("DOUBLE")) {
        def.type = Net::DataType::Float;
    } else if (type == QLatin1String("BOOLEAN")) {
        def.type = Net::DataType::Boolean;
    } else if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE")) {
        def.type = Net::DataType::DateTime;
    } else if (type == QLatin1String("BLOB")) {
        def.type = Net::DataType::Blob;
    } else if (type == QLatin1String("MEMO")) {
        def.type = Net::DataType::Memo;
    } else if (type == QLatin1String("TEXT")) {
        def.type = Net::DataType::String;
    } else {
        return std::nullopt;
    }
    return def;
}

// NULL and TEXT both land on String, so a column whose value is NULL in the row inspected is typed
// String.
Net::DataType typeOfValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return Net::DataType::Integer;
    case SQLITE_FLOAT:
        return Net::DataType::Float;
    case SQLITE_BLOB:
        return Net::DataType::Blob;
    default:
        return Net::DataType::String;
    }
}

// One column API call per value: each takes the connection's mutex, the value calls do not.
void writeValue(Net::MessageWriter &out, sqlite3_stmt *stmt, int column, Net::DataType type)
{
    // One value handle serves both the null test and the read. A stored value of another class is
    // converted by the sqlite3_value_* accessor, for example TEXT read as an integer for an
    // Integer column.
    sqlite3_value *value = sqlite3_column_value(stmt, column);
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        out.writeNull();
        return;
    }
    switch (type) {
    case Net::DataType::Integer:
    case Net::DataType::AutoInc:
        out.writeInteger(sqlite3_value_int64(value));
        break;
    case Net::DataType::Float:
        out.writeFloat(sqlite3_value_double(value));
        break;
    case Net::DataType::Boolean:
        out.writeBoolean(sqlite3_value_int64(value) != 0);
        break;
    case Net::DataType::DateTime:
        out.writeDateTime(sqlite3_value_double(value));
        break;
    case Net::DataType::Blob: {
        const void *data = sqlite3_value_blob(value);
        const int size = sqlite3_value_bytes(value);
        out.writeBytes(QByteArrayView(static_cast<const char *>(data), size));
        break;
    }
    case Net::DataType::String:
    case Net::DataType::Memo: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        out.writeUtf8Text(text, sqlite3_value_bytes(value));
        break;
    }
    }
}

[[noreturn]] void throwStepError(sqlite3_stmt *stmt, int rc)
{
    throw Server::DatabaseError(Server::describeSqliteError(sqlite3_db_handle(stmt), rc));
}

} // namespace

// Names come from sqlite3_column_name, so an AS alias is what gets looked up. A column found in a
// list takes that definition whole, including the list's spelling of the name; only the decltype
// branch copies the result name in.
QList<ResultColumn> resultColumns(sqlite3_stmt *stmt, const FieldList *declared)
{
    QList<ResultColumn> columns;
    const int count = sqlite3_column_count(stmt);
    columns.reserve(count);
    for (int c = 0; c < count; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        ResultColumn column;
        int at = declared ? indexOfField(*declared, name) : -1;
        if (at >= 0) {
            column.def = declared->at(at);
        } else if (at = indexOfField(Declared::allColumns(), name); at >= 0) {
            column.def = Declared::allColumns().at(at);
        } else if (const auto def = fromDeclaredType(sqlite3_column_decltype(stmt, c))) {
            column.def = *def;
            column.def.name = name;
        } else {
            column.def.name = name;
            column.resolved = false;
        }
        columns.append(column);
    }
    return columns;
}

// A zero or negative bound disables the check. The message shows whole megabytes by integer
// division: 5,242,880 shows as 5, anything under 1,048,576 as 0.
void checkAnswerSize(Net::MessageWriter &out, qint64 maxBytes)
{
    if (maxBytes > 0 && out.size() > maxBytes)
        throw Server::ServerError(
            QStringLiteral("Antwoord groter dan %1 MB; vraag minder rijen of kolommen")
                .arg(maxBytes / (1024 * 1024)));
}

// The first step runs before the field list is written, so a failing first step throws before
// anything reaches `out`, and an empty result (SQLITE_DONE at once) still sends the field list
// with zero rows.
qint64 writeDataset(Net::MessageWriter &out, sqlite3_stmt *stmt, const FieldList *declared,
                    qint64 maxBytes)
{
    QList<ResultColumn> columns = resultColumns(stmt, declared);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwStepError(stmt, rc);

    FieldList fields;
    fields.reserve(columns.size());
    QList<Net::DataType> types;
    types.reserve(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        ResultColumn &column = columns[c];
        // The type comes from the first row only; with no rows the column keeps the type
        // resultColumns left it. Later rows are written with this type and converted as needed.
        if (!column.resolved && rc == SQLITE_ROW)
            column.def.type = typeOfValue(stmt, c);
        fields.append(column.def);
        types.append(column.def.type);
    }
    out.addFields(fields);
    out.beginRows();
    qint64 rows = 0;
    const int count = int(types.size());
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        out.beginRow(count);
        for (int c = 0; c < count; ++c)
            writeValue(out, stmt, c, types.at(c));
        out.endRow();
        // Checked as the answer grows, not once it is whole.
        if ((++rows & 63) == 0)
            checkAnswerSize(out, maxBytes);
    }
    if (rc != SQLITE_DONE)
        throwStepError(stmt, rc);
    // This check covers the rows after the last multiple of 64: with 150 rows the loop checked at
    // 64 and 128, and this call covers rows 129 to 150. It throws before endRows.
    checkAnswerSize(out, maxBytes);
    out.endRows();
    return rows;
}

QCborValue columnValue(sqlite3_stmt *stmt, int column, Net::DataType type)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return QCborValue(nullptr);
    switch (type) {
    case Net::DataType::Integer:
    case Net::DataType::AutoInc:
        return QCborValue(qint64(sqlite3_column_int64(stmt, column)));
    case Net::DataType::Float:
        return QCborValue(sqlite3_column_double(stmt, column));
    case Net::DataType::Boolean:
        return QCborValue(sqlite3_column_int64(stmt, column) != 0);
    case Net::DataType::DateTime:
        return Net::dateTimeValue(Rtl::DateTime::fromDays(sqlite3_column_double(stmt, column)));
    case Net::DataType::Blob: {
        const void *data = sqlite3_column_blob(stmt, column);
        return QCborValue(
            QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(stmt, column)));
    }
    case Net::DataType::String:
    case Net::DataType::Memo:
        break;
    }
    return QCborValue(
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                          sqlite3_column_bytes(stmt, column)));
}

// Unlike writeDataset, an unresolved column is typed from its value in each row separately, so one
// column can yield an integer in one row and text in another.
QCborArray currentRow(sqlite3_stmt *stmt, const QList<ResultColumn> &columns)
{
    QCborArray row;
    for (int c = 0; c < columns.size(); ++c) {
        const Net::DataType type =
            columns.at(c).resolved ? columns.at(c).def.type : typeOfValue(stmt, c);
        row.append(columnValue(stmt, c, type));
    }
    return row;
}

} // namespace Providers
