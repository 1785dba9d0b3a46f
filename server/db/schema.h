#pragma once

struct sqlite3;

namespace ServerDb {

// Creates every table, index and view of the server's database in one transaction. Safe on a
// database that already holds the schema (nothing is changed then). Throws std::runtime_error
// with SQLite's message when the database refuses.
void createSchema(sqlite3 *db);

// True when the database already holds the schema (its lot table exists).
bool hasSchema(sqlite3 *db);

// Runs one or more statements without results; throws std::runtime_error with SQLite's message.
void execSql(sqlite3 *db, const char *sql);

} // namespace ServerDb
