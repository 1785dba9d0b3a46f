#pragma once

#include "core/database.h"

#include <QSet>
#include <QString>

#include <memory>

struct sqlite3;

namespace Server {
struct SessionInfo;
}

namespace Providers {

// Makes `db` a connection for one session's client SQL text, so that whatever SQL the session
// sends it sees only its own rows:
// - the objects the client's SQL names (vwSUPPLY, VWALLBIDS, vwTransactions, TBLUSERS,
//   TBLNEWSLETTER) become temporary views of this connection over the real tables, the bids and
//   transactions narrowed to the rows of the session's users (the user and his end buyers), the
//   users to those users themselves; the views of the database file are switched off;
// - an authorizer lets a statement read tables only inside those views, call a short list of
//   functions, and nothing else (no writes, pragmas, schema, or common table expressions, whose
//   names could stand in for a view's); password columns read as NULL;
// - fnGetHandHeldRemark answers for the session's users only;
// - a statement runs at most its time limit, a value is at most `maxValueBytes`.
// Undone when this goes; `db` must outlive it.
class ClientSql
{
public:
    ClientSql(sqlite3 *db, QSet<qint64> users, qint64 maxValueBytes = 16 * 1024 * 1024);
    ClientSql(const ClientSql &) = delete;
    ClientSql &operator=(const ClientSql &) = delete;
    ~ClientSql();

    // Prepares SQL text that a client sent: translated from the SQL Server dialect, one
    // read-only SELECT, reading only through the views above. Its steps stop after
    // `timeLimitMs` (0: no limit) with an error. Throws SqlRefused with the reason.
    Server::Statement prepare(const QString &sql, int timeLimitMs);

    struct State;

private:
    sqlite3 *m_db;
    std::unique_ptr<State> m_state;
};

// A session's own read-only connection to `fileName`, prepared as above for its users.
std::unique_ptr<Server::Database> openClientDatabase(const QString &fileName,
                                                     const Server::SessionInfo &session);
// ClientSql::prepare on a connection that openClientDatabase made.
Server::Statement prepareClientSelect(Server::Database &clientDb, const QString &sql,
                                      int timeLimitMs);

} // namespace Providers
