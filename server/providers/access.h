#pragma once

#include <QSet>

struct sqlite3;

namespace Providers {

// The users whose bids, demands and transactions a session of `userId` may read and write: the
// user himself and the end buyers of his sub numbers. Throws Server::DatabaseError.
QSet<qint64> accessibleUsers(sqlite3 *db, qint64 userId);

} // namespace Providers
