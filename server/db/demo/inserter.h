/*
 * Inserter prepares one INSERT for a table and its columns, with numbered parameters. Its row
 * method resets the statement, binds the values by their QVariant types, runs it and returns the
 * new row id. cols turns the space-separated column lists into names, and day turns a date into
 * the stored day number. The values must be in the same order as the columns.
 */
#pragma once

#include "core/database.h"
#include "platform/rtl/datetime.h"

#include <sqlite3.h>

#include <QDate>
#include <QStringList>
#include <QVariant>

namespace ServerDb::Demo {

// One prepared INSERT, run once per row with the values in column order.
class Inserter
{
public:
    Inserter(sqlite3 *db, const char *table, const QStringList &columns)
        : m_db(db)
    {
        QStringList marks;
        // For columns a b c this gives INSERT INTO T (a,b,c) VALUES (?1,?2,?3). The table and
        // column names go into the text, and only the values are bound.
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?%1").arg(i + 1));
        m_stmt = Server::Statement(
            db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QLatin1String(table), columns.join(u','), marks.join(u',')));
    }

    qint64 row(const QVariantList &values)
    {
        m_stmt.reset();
        for (int i = 0; i < values.size(); ++i)
            bind(i + 1, values.at(i));
        m_stmt.run();
        // Read straight after run, so on this connection it is the id of the row just inserted.
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    void bind(int index, const QVariant &v)
    {
        // An empty QVariant() in a values list binds NULL, which the builders use for optional
        // columns. Strings and any other unlisted types bind as text.
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            m_stmt.bindNull(index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
            m_stmt.bindInteger(index, v.toLongLong());
            break;
        case QMetaType::Double:
            m_stmt.bindFloat(index, v.toDouble());
            break;
        case QMetaType::QByteArray:
            m_stmt.bindBlob(index, v.toByteArray());
            break;
        default:
            m_stmt.bindText(index, v.toString());
            break;
        }
    }

    sqlite3 *m_db;
    Server::Statement m_stmt;
};

// The names of a space-separated column list.
inline QStringList cols(const char *list)
{
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

// A date as the day number the database stores.
inline double day(QDate date)
{
    return Rtl::DateTime::fromDate(date).days;
}

} // namespace ServerDb::Demo
