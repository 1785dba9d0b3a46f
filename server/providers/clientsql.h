#pragma once

#include "core/database.h"
#include "providers/sqlrefused.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct sqlite3;

namespace Providers {

struct ClientStatement;

// The server's own SQL for one client statement: a SELECT over the real view or table behind the
// object the client named, with the session's ownership condition, its literals as the numbered
// parameters ?1, ?2, ... in `values`.
struct ServerQuery
{
    QString sql;
    QVariantList values;
};

// The columns of the objects the client's SQL names, as the database's schema has them: read once
// when the server starts (its schema does not change while it runs), not for every statement.
class ClientSchema
{
public:
    explicit ClientSchema(sqlite3 *db);
    // In the schema's order; empty for an object the database lacks.
    QStringList columnsOf(const char *source) const { return m_columns.value(source); }

private:
    QHash<QByteArray, QStringList> m_columns;
};

// The objects the client's SQL names and what each stands for (docs/server.md, "Client SQL"):
// vwSUPPLY, VWALLBIDS, vwTransactions, TBLUSERS, TBLNEWSLETTER. Checks every object and column
// against `schema`, every user id in the statement against `users` (the session's user and his
// end buyers), and adds the ownership condition. Throws SqlRefused.
ServerQuery rewriteClientStatement(const ClientSchema &schema, const ClientStatement &statement,
                                   const QSet<qint64> &users);

// Client SQL text as the server runs it: parsed (parseClientStatement), rewritten as above,
// prepared on `db` and bound. The text itself never reaches SQLite. Throws SqlRefused.
Server::Statement prepareClientSql(sqlite3 *db, const ClientSchema &schema, const QString &text,
                                   const QSet<qint64> &users);

// Stops the statements of `db` that run past `ms` (0: no limit) while it lives: their step fails
// with SQLITE_INTERRUPT ("de opdracht duurde te lang en is afgebroken").
class StatementClock
{
public:
    StatementClock(sqlite3 *db, int ms);
    StatementClock(const StatementClock &) = delete;
    StatementClock &operator=(const StatementClock &) = delete;
    ~StatementClock();

private:
    sqlite3 *m_db;
    QDeadlineTimer m_deadline;
};

} // namespace Providers
