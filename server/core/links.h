#pragma once

#include <QSet>

struct sqlite3;

namespace Server {

// The users a session of `userId` acts for: himself and the end buyers of his active business
// links (`snractive` not 0). A link made inactive counts no more from the next read. A database
// without TBLSUBNUMBERS gives the user alone. Throws DatabaseError.
QSet<qint64> actingUsers(sqlite3 *db, qint64 userId);

} // namespace Server
