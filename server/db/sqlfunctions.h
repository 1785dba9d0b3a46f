#pragma once

#include <QSet>

struct sqlite3;

namespace ServerDb {

// Registers the application-defined SQL functions on a connection:
// - fnGetHandHeldRemark(userid, splid): the user's hand-held remarks on the lot joined with ",",
//   at most 500 characters; an empty text when there are none;
// - GETDATE(): now, as a day number since 30-12-1899 with the time as the fraction.
// With `sessionUsers` (a session's own connection, see clientdatabase.h) fnGetHandHeldRemark
// answers only for those users, an empty text for any other; the set must outlive the
// connection. Throws std::runtime_error when SQLite refuses. Call after createSchema.
void registerFunctions(sqlite3 *db, const QSet<qint64> *sessionUsers = nullptr);

} // namespace ServerDb
