#pragma once

#include "providers/statementptr.h"

#include <QString>

struct sqlite3;

namespace Providers {

// Prepares SQL text that a client sent: translated from the SQL Server dialect, one statement
// only, a SELECT, read-only by SQLite's own judgement, and reading only the objects the client's
// queries name (vwSUPPLY, VWALLBIDS, vwTransactions, TBLUSERS, TBLNEWSLETTER, and the tables
// behind those views). Password columns read as NULL. Throws SqlRefused with the reason, SQLite's
// error text included where it refused.
StatementPtr prepareClientSelect(sqlite3 *db, const QString &sql);

} // namespace Providers
