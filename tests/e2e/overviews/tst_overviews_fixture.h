#pragma once

#include "e2e/start/tst_endbuyer_fixture.h"

#include "platform/ui/elidedlabel.h"

#include <sqlite3.h>

// The transaction overviews in the started program against the real appserver's demo data: the
// buyer "koper" (id 1), the commissionair (id 2) with his end buyers 4 to 7, and their purchases
// of the last weeks.
class OverviewsTest : public EndBuyerTest
{
protected:
    static constexpr int Buyer = 1;

    void startAs(const char *login)
    {
        const QString name = QString::fromLatin1(login);
        start({QStringLiteral("user=") + name, QStringLiteral("pass=") + name});
        ASSERT_NE(dm().Session().LoggedInUser(), nullptr) << login;
    }

    // The first column of the first row of a query on the server's database file; -1 on error.
    qint64 serverValue(const QString &sql)
    {
        sqlite3 *db = nullptr;
        const QByteArray file = s_server->databaseFile().toUtf8();
        qint64 value = -1;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 5000);
            sqlite3_stmt *st = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                value = sqlite3_column_int64(st, 0);
            else
                ADD_FAILURE() << sqlite3_errmsg(db) << " in " << text.constData();
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }

    // The purchases with an amount above 0 that meet condition, over the transaction (t), its lot
    // (s) and its bid (b).
    qint64 purchases(const QString &condition)
    {
        return serverValue(
            QStringLiteral("SELECT COUNT(*) FROM TBLTRANSACTIONS t JOIN TBLSUPPLY s ON s.splid = "
                           "t.trasupplyid LEFT JOIN TBLBIDS b ON b.bidid = t.trabidid WHERE "
                           "t.traamount > 0 AND ") +
            condition);
    }

    // The sale day (a day number) that holds most of the buyer's purchases.
    int busiestDayOf(int buyer)
    {
        return int(serverValue(
            QStringLiteral("SELECT CAST(s.splselldate AS INTEGER) d FROM TBLTRANSACTIONS t JOIN "
                           "TBLSUPPLY s ON s.splid = t.trasupplyid WHERE t.trabuyerid = %1 AND "
                           "t.traamount > 0 GROUP BY d ORDER BY COUNT(*) DESC, d LIMIT 1")
                .arg(buyer)));
    }
};
