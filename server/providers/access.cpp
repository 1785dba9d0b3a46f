#include "providers/access.h"

#include "providers/statementptr.h"

#include <stdexcept>

namespace Providers {

QSet<qint64> accessibleUsers(sqlite3 *db, qint64 userId)
{
    QSet<qint64> users{userId};
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT snrenduserid FROM TBLSUBNUMBERS WHERE snruserid = ?1", -1,
                           &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    StatementPtr stmt(raw);
    sqlite3_bind_int64(raw, 1, userId);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        users.insert(sqlite3_column_int64(raw, 0));
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    return users;
}

} // namespace Providers
