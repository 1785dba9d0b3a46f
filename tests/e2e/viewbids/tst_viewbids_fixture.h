#pragma once

#include "common/unProgress.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/rtl/datetime.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "support/appserverprocess.h"
#include "support/modulelogin.h"
#include "support/roundtrip.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

// Two clients of the demo buyer "koper" (id 1) on one appserver with 300 demo lots, shared by the
// suite: the second watches what another client of the same buyer sees. Each holds the bids, the
// lots and the block totals as the start opens them.
class BidsClientsTest : public ::testing::Test
{
protected:
    static constexpr int kBuyer = 1;

    struct Client
    {
        std::unique_ptr<TdmXBQClient> module;
        Db::ClientDataSet &bids() const { return module->tblBidsFilteredKoper(); }
    };

    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        s_server = std::make_unique<AppServerProcess>(
            AppServerProcess::Options{.databaseFile = s_dir->filePath(QStringLiteral("server.db")),
                                      .demo = true,
                                      .lots = 300});
        if (s_server->port() == 0)
            return;
        s_server->command(QStringLiteral("state 1"));
        // A second client of the same buyer.
        serverSql(QStringLiteral("UPDATE TBLUSERS SET usrmultilogin = 1 WHERE usrid = 1"));
    }

    static void TearDownTestSuite()
    {
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        ASSERT_NE(s_server->port(), 0) << s_server->startError().toStdString();
        // Every test starts from the same mix: the buyer's open bids alternately sent and not,
        // none either-or.
        serverSql(QStringLiteral(
            "UPDATE TBLBIDS SET bidsendtoxbq = (bidid / 2) % 2, bidififGroup = 0, bidifif = 0 "
            "WHERE bidcommissionair = 1 AND bidactive = 1"));
        logIn(m_first);
        logIn(m_second);
    }

    void TearDown() override
    {
        m_first.module.reset();
        m_second.module.reset();
        ShowProgress(0, 0, QString());
        Sys::setApplicationFolder(QString());
    }

    void logIn(Client &client)
    {
        client.module =
            std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
        client.module->SetClientMode(1);
        const LoginOutcome login = logInModule(*client.module, s_server->port(),
                                               QStringLiteral("koper"), QStringLiteral("koper"));
        ASSERT_TRUE(login.answered) << "no login answer";
        ASSERT_TRUE(login.verified);
        openUserData(client);
    }

    // The start's opening of the bids, the lots and the block totals.
    static void openUserData(Client &client)
    {
        TdmXBQClient &m = *client.module;
        m.tblBiedPercentage().open();
        Db::ClientDataSet &bids = m.tblBidsFilteredKoper();
        bids.close();
        bids.params().paramByName(u"userid").setInteger(kBuyer);
        bids.setProviderFilter(QStringLiteral(" bidcommissionair=") + QString::number(kBuyer));
        bids.open();
        Db::ClientDataSet &lots = m.tblSupplyFilteredKoper();
        lots.setProviderFilter(QStringLiteral("splselldate>=") + Rtl::formatDate(m.CatalogDate()));
        lots.setSqlText(TdmXBQClient::SupplyQuery(kBuyer));
        m.SetSupplyLoginUserID(kBuyer);
        lots.close();
        lots.open();
    }

    // Waits until every message the server sent to the client before answering a round trip
    // has been handled, and the event loop has run what they started.
    static void settle(Client &client)
    {
        ASSERT_TRUE(roundTrip(client.module->AstaClientSocket1()));
        QCoreApplication::processEvents();
    }

    static void serverSql(const QString &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(
            sqlite3_open(s_dir->filePath(QStringLiteral("server.db")).toUtf8().constData(), &db),
            SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QString text = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text.toStdString();
    }

    // The first column of the first row of a query on the server's database, as text.
    static QString serverValue(const QString &sql)
    {
        sqlite3 *db = nullptr;
        sqlite3_open(s_dir->filePath(QStringLiteral("server.db")).toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *stmt = nullptr;
        QString value;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    }

    static int serverInt(const QString &sql) { return serverValue(sql).toInt(); }

    // The server-log records that name the bid, joined by " | " in the order written.
    static QString serverLog(int bidId)
    {
        return serverValue(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(logomschrijving, ' | '), '') "
                                          "FROM (SELECT logomschrijving FROM TBLLOG WHERE "
                                          "logomschrijving LIKE '%Nr=%1 %' OR logomschrijving "
                                          "LIKE '%Nr=%1' ORDER BY rowid)")
                               .arg(bidId));
    }

    // Whether the server takes changes of the bid: its lot is still offered (a confirmed auction
    // lot is not, though the demo has unsent bids on such lots).
    static bool serverTakesChanges(qint64 bidId)
    {
        return serverInt(
                   QStringLiteral(
                       "SELECT splsendtoxbq = 1 AND spltotalamount > 0 AND splboxes > bidamount"
                       " AND NOT (IFNULL(splauction, 0) = 1 AND IFNULL(splIsConfirmed, 0) = 1)"
                       " FROM TBLBIDS JOIN TBLSUPPLY ON splid = bidsupplyid WHERE bidid = %1")
                       .arg(bidId)) == 1;
    }

    // A bid of the buyer in the list, by its state, whose changes the server takes; its id, 0
    // when there is none.
    static int findBid(Db::ClientDataSet &bids, bool sent, bool auctionPriced = false)
    {
        for (int r = 0; r < bids.recordCount(); ++r) {
            bids.setRecNo(r);
            const bool priced = bids.fieldByName(u"splauction").asBoolean() &&
                                bids.fieldByName(u"splsaleprice").asFloat() > 0;
            if (bids.fieldByName(u"bidsendtoxbq").asBoolean() == sent &&
                bids.fieldByName(u"bidactive").asInteger() == 1 && priced == auctionPriced &&
                serverTakesChanges(bids.fieldByName(u"bidid").asInteger()))
                return int(bids.fieldByName(u"bidid").asInteger());
        }
        return 0;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<AppServerProcess> s_server;
    QTemporaryDir m_dir;
    Client m_first;  // the program's data module in the window tests
    Client m_second; // another client of the same buyer
};
