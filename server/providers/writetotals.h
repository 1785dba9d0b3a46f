#pragma once

#include <QtGlobal>

struct sqlite3;

namespace Providers {

// What one user may write, counted from what the database holds inside the write's own
// transaction, so the count includes the write and holds across restarts. Each refuses past its
// bound with a Dutch text that names the bound (throws Server::ServerError).

// New bids placed by `placedBy` (bidcommissionair) since the start of today, with `adding` more.
void checkBidsToday(sqlite3 *db, qint64 placedBy, qsizetype adding, int bound);
// Demands stored for `buyer`.
void checkDemandsOf(sqlite3 *db, qint64 buyer, int bound);
// Logins recorded for `user` (spUpdateUserLogin) since the start of today.
void checkLoginRecords(sqlite3 *db, qint64 user, int perDay);
// Rows in the auction's log written for `sessionUser` or the end buyers of his active links,
// within the last minute and since the start of today.
void checkLogRows(sqlite3 *db, qint64 sessionUser, int perMinute, int perDay);

} // namespace Providers
