#pragma once

struct sqlite3;

namespace ServerDb {

// Registers the application-defined SQL functions on a connection:
// - fnGetHandHeldRemark(userid, splid): the user's hand-held remarks on the lot joined with ",",
//   at most 500 characters; an empty text when there are none;
// - GETDATE(): now, as a day number since 30-12-1899 with the time as the fraction.
// Client SQL names the remark's user only as one of the session's users (clientsql.h). Throws
// std::runtime_error when SQLite refuses. Call after createSchema.
void registerFunctions(sqlite3 *db);

} // namespace ServerDb
