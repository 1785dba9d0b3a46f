/*
 * Enforces per-user write limits by counting rows already in the auction database with single-row
 * COUNT queries, and throws Server::ServerError with a Dutch text naming the bound when a count
 * passes it. The anonymous helpers give the start of the current day as a whole day number and run
 * a query that binds the user as ?1 and a lower time bound as ?2. The bid, login and log checks
 * all use that helper. The demand check binds only the buyer and has no time window. Day-based
 * counts restart whenever the whole part of the current day value changes.
 */
#include "providers/writetotals.h"

#include "core/database.h"
#include "core/servererror.h"

#include "platform/rtl/datetime.h"

#include <cmath>

namespace Providers {

namespace {

// One minute as a fraction of a day (1/1440), so it can be subtracted directly from the day-based
// DateTime value in the log check.
constexpr double MinuteInDays = 1.0 / (24 * 60);

double startOfToday()
{
    // Dropping the fraction gives the start of the current day: a day value of 45000.75 becomes
    // 45000.0.
    return std::floor(Rtl::DateTime::now().days);
}

// Every query passed in must return one row and one integer column and use exactly the
// placeholders ?1 for the user and ?2 for the lower time bound.
qint64 count(sqlite3 *db, const QString &sql, qint64 user, double since)
{
    Server::Statement st(db, sql);
    st.bindInteger(1, user);
    st.bindFloat(2, since);
    st.step();
    return st.columnInteger(0);
}

} // namespace

void checkBidsToday(sqlite3 *db, qint64 placedBy, qsizetype adding, int bound)
{
    const qint64 placed = count(db,
                                QStringLiteral("SELECT COUNT(*) FROM TBLBIDS WHERE"
                                               " bidcommissionair = ?1 AND bidDateTime >= ?2"),
                                placedBy, startOfToday());
    // The existing count plus the batch being added must stay within the bound. With bound 100, 98
    // already placed and 3 being added, the sum is 101 and the whole batch is refused.
    if (placed + adding > bound)
        throw Server::ServerError(
            QStringLiteral("Te veel nieuwe biedingen vandaag: hoogstens %1 per gebruiker per dag. "
                           "Er is niets opgeslagen.")
                .arg(bound));
}

void checkDemandsOf(sqlite3 *db, qint64 buyer, int bound)
{
    Server::Statement st(
        db, QStringLiteral("SELECT COUNT(*) FROM TBLSUPPLYREQUEST WHERE srquserid = ?1"));
    st.bindInteger(1, buyer);
    st.step();
    // Only a count above the bound refuses; a count equal to the bound passes.
    if (st.columnInteger(0) > bound)
        throw Server::ServerError(
            QStringLiteral("Te veel vragen: hoogstens %1 per koper. Verwijder eerst vragen die "
                           "niet meer nodig zijn.")
                .arg(bound));
}

void checkLoginRecords(sqlite3 *db, qint64 user, int perDay)
{
    if (count(db,
              QStringLiteral("SELECT COUNT(*) FROM TBLLOGINS WHERE lgnuserid = ?1"
                             " AND lgndatetime >= ?2"),
              user, startOfToday()) > perDay)
        throw Server::ServerError(
            QStringLiteral("Te veel aanmeldingen vastgelegd: hoogstens %1 per gebruiker per dag")
                .arg(perDay));
}

void checkLogRows(sqlite3 *db, qint64 sessionUser, int perMinute, int perDay)
{
    // The IN list holds the session user himself (SELECT ?1) and the end users of his links whose
    // snractive is non-zero, with NULL counting as inactive. UNION also drops a duplicate id, so a
    // link back to the session user is not counted twice.
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM TBLLOG WHERE logdatetime >= ?2 AND logusermutid IN"
                       " (SELECT ?1 UNION SELECT snrenduserid FROM TBLSUBNUMBERS"
                       "  WHERE snruserid = ?1 AND IFNULL(snractive, 0) <> 0)");
    const double now = Rtl::DateTime::now().days;
    // The same query runs twice with different lower bounds, the last minute and the start of
    // today. When the per-minute count already fails, the daily count is not run.
    if (count(db, sql, sessionUser, now - MinuteInDays) > perMinute ||
        count(db, sql, sessionUser, startOfToday()) > perDay)
        throw Server::ServerError(QStringLiteral("Te veel logregels: hoogstens %1 per minuut en "
                                                 "%2 per dag per gebruiker")
                                      .arg(perMinute)
                                      .arg(perDay));
}

} // namespace Providers
