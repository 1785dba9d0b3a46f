/*
 * Collects the user and every end user linked to him in TBLSUBNUMBERS; the set always holds the
 * user himself, and repeats collapse.
 */
#include "providers/access.h"

#include "core/database.h"

namespace Providers {

QSet<qint64> accessibleUsers(sqlite3 *db, qint64 userId)
{
    QSet<qint64> users{userId};
    Server::Statement st(
        db, QStringLiteral("SELECT snrenduserid FROM TBLSUBNUMBERS WHERE snruserid = ?1"));
    st.bindInteger(1, userId);
    while (st.step())
        users.insert(st.columnInteger(0));
    return users;
}

} // namespace Providers
