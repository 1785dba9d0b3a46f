#pragma once

// The bids the write benches send: new bids as the bid entry sends them, on the lots the
// catalogue offers at a price of 900 (not a Select lot's: its price is its sale price).

#include "../concurrent/benchclient.h"
#include "platform/net/messages.h"

#include <QCborArray>
#include <QCborMap>
#include <QString>

#include <sqlite3.h>

#include <vector>

namespace Bench {

inline const QString BidsProvider = QStringLiteral("dmXBQ.apBidsFilteredKoper");

inline QCborArray insertFields()
{
    QCborArray fields;
    for (const char *name : {"bidid", "bidsupplyid", "biduserid", "bidamount", "bidminamount",
                             "bidprice", "bidsendtoxbq", "bidcommissionair", "bidactive"})
        fields.append(QCborArray{QString::fromLatin1(name), QStringLiteral("integer"), 0, false});
    return fields;
}

inline QCborMap applyMessage(const QCborArray &fields, const QCborArray &changes, qint64 id = -1)
{
    QCborMap m{{Net::Key::Type, Net::Msg::Apply},
               {Net::Key::Provider, BidsProvider},
               {Net::Key::Fields, fields},
               {Net::Key::Changes, changes}};
    if (id >= 0)
        m.insert(Net::Key::Id, id);
    return m;
}

// One new bid of `user` on each lot, as the bid entry sends it.
inline QCborArray insertsOn(const std::vector<qint64> &lots, qint64 user)
{
    QCborArray changes;
    for (qint64 lot : lots)
        changes.append(
            QCborMap{{Net::Key::Op, QStringLiteral("i")},
                     {Net::Key::New, QCborArray{nullptr, lot, user, 1, 1, 900.0, false, user, 1}}});
    return changes;
}

// The lots the catalogue offers (open, from the active catalogue on), read from the file.
inline std::vector<qint64> openLots(const QString &db)
{
    std::vector<qint64> lots;
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(db.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(handle,
                           "SELECT splid FROM TBLSUPPLY WHERE spltotalamount > 0 AND splselldate "
                           ">= (SELECT MIN(splselldate) FROM TBLSUPPLY WHERE spltotalamount > 0) "
                           "AND splsendtoxbq = 1 AND NOT (IFNULL(splauction, 0) = 1 AND "
                           "(IFNULL(splIsConfirmed, 0) = 1 OR IFNULL(splsaleprice, 0) > 0)) "
                           "AND IFNULL(splIsSelect, 0) = 0 "
                           "ORDER BY splid",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            lots.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return lots;
}

// The bench's database: `db` filled with `lots` demo lots by a server that ends at once, the lots
// that take bids, and the demo users, each allowed more than one session; false when the server
// did not start.
struct BenchDemo
{
    std::vector<qint64> offered;
    std::vector<DemoUser> users;
};
inline bool fillDemo(const QString &db, int lots, BenchDemo *demo)
{
    {
        const AppServerProcess fill(serverOptions(db, lots));
        if (!started(fill))
            return false;
    }
    demo->offered = openLots(db);
    demo->users = allowMultiLogin(db);
    return true;
}

} // namespace Bench
