/*
 * Collects the user ids a session acts for from the active links in TBLSUBNUMBERS, or only the
 * user himself when that table is absent.
 */
#include "core/links.h"

#include "core/database.h"

namespace Server {

QSet<qint64> actingUsers(sqlite3 *db, qint64 userId)
{
    QSet<qint64> users{userId};
    Statement st;
    try {
        st = Statement(db, QStringLiteral("SELECT snrenduserid FROM TBLSUBNUMBERS"
                                          " WHERE snruserid = ?1 AND IFNULL(snractive, 0) <> 0"));
    } catch (const DatabaseError &) {
        // A failed prepare counts as a missing table only if sqlite_master has no TBLSUBNUMBERS;
        // otherwise the prepare's own error is rethrown.
        Statement table(db, QStringLiteral("SELECT 1 FROM sqlite_master"
                                           " WHERE type = 'table' AND name = 'TBLSUBNUMBERS'"));
        if (table.step())
            throw;
        return users;
    }
    st.bindInteger(1, userId);
    while (st.step())
        users.insert(st.columnInteger(0));
    return users;
}

} // namespace Server
