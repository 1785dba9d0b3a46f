/*
 * A fixture that starts a fresh appserver on a demo database in a temporary folder for each test,
 * so every test can change rows without affecting the next. SetUp sends the console command "state
 * 1", then logs in the buyer (id 1) and the commissionair (id 2), each with the user name as
 * password. The helpers open the lots and bids as the main window does, choose a lot that takes
 * bids, and append bids. serverSql and serverCount open the server's SQLite file directly, to
 * change rows or check them behind the clients. TearDown drops both modules before the server.
 */
#pragma once

#include "tst_connection_fixture.h"

#include "platform/db/clientdataset.h"
#include "platform/db/dataseterror.h"
#include "platform/db/socketlink.h"

#include <QSignalSpy>

#include <sqlite3.h>

// Two data modules of two users logged in to one real appserver, each with the datasets that the
// start opens: the lots (lot query and catalogue-date filter) and the user's bids.
class DataSetsTest : public ::testing::Test
{
protected:
    // One logged-in client; userId goes into dataset parameters, provider filters and bid fields.
    struct Client
    {
        std::unique_ptr<TdmXBQClient> module;
        int userId = 0;
    };

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        // The database file lives in the temporary folder, which is where serverSql and
        // serverCount open it.
        m_server = std::make_unique<AppServerProcess>(AppServerProcess::Options{
            .databaseFile = m_dir.filePath(QStringLiteral("server.db")), .demo = true, .lots = 3});
        ASSERT_NE(m_server->port(), 0) << m_server->startError().toStdString();
        // Sent before either login.
        m_server->command(QStringLiteral("state 1"));
        logIn(m_buyer, QStringLiteral("koper"), 1);
        logIn(m_commissionair, QStringLiteral("commissionair"), 2);
    }

    void TearDown() override
    {
        // The modules are dropped while the server still runs, and the server last.
        m_buyer.module.reset();
        m_commissionair.module.reset();
        m_server.reset();
        ShowProgress(0, 0, QString());
        Sys::setApplicationFolder(QString());
    }

    // A failed ASSERT here returns only from this helper, not from SetUp, so SetUp still continues
    // with the next login.
    void logIn(Client &client, const QString &user, int userId)
    {
        client.userId = userId;
        client.module =
            std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
        client.module->SetClientMode(1);
        const LoginOutcome login = logInModule(*client.module, m_server->port(), user, user);
        ASSERT_TRUE(login.answered) << "no login answer";
        ASSERT_TRUE(login.verified);
    }

    // The start's opening of the lots and bids, as the main window does it.
    void openUserData(Client &client)
    {
        TdmXBQClient &m = *client.module;
        Db::ClientDataSet &bids = m.tblBidsFilteredKoper();
        // Closed before the parameter and filter change, and opened again with both in place.
        bids.close();
        bids.params().paramByName(u"userid").setInteger(client.userId);
        // The bids are filtered on the client's own id as commissionair, which is what appendBid
        // writes into each bid.
        bids.setProviderFilter(QStringLiteral(" bidcommissionair=") +
                               QString::number(client.userId));
        bids.open();
        Db::ClientDataSet &lots = m.tblSupplyFilteredKoper();
        // Lots from the catalogue date onwards; the SQL text and the supply login user are set
        // before the close and reopen.
        lots.setProviderFilter(QStringLiteral("splselldate>=") + Rtl::formatDate(m.CatalogDate()));
        lots.setSqlText(TdmXBQClient::SupplyQuery(client.userId));
        m.SetSupplyLoginUserID(client.userId);
        lots.close();
        lots.open();
    }

    // A lot of the catalogue date (or later) that takes bids.
    qint64 biddableLot(TdmXBQClient &m)
    {
        Db::ClientDataSet &lots = m.tblSupplyFilteredKoper();
        for (lots.first(); !lots.eof(); lots.next()) {
            // The server takes a bid of a few boxes at 12.50 on it: no auction lot with a sale
            // price.
            if (lots.fieldByName(u"splsendtoxbq").asBoolean() &&
                lots.fieldByName(u"splstatus").asInteger() == 1 &&
                lots.fieldByName(u"splboxes").asInteger() >= 4 &&
                !(lots.fieldByName(u"splauction").asBoolean() &&
                  lots.fieldByName(u"splsaleprice").asFloat() > 0) &&
                lots.fieldByName(u"splselldate").asDateTime().wholeDays() >=
                    m.CatalogDate().wholeDays())
                return lots.fieldByName(u"splid").asInteger();
        }
        return 0;
    }

    // Appends and posts a bid as the bid entry does.
    void appendBid(Client &client, qint64 lot, int buyer, int amount)
    {
        Db::ClientDataSet &lots = client.module->tblSupplyFilteredKoper();
        // If the lot is not found, this ASSERT returns from appendBid before anything is appended.
        ASSERT_TRUE(lots.locate(QStringLiteral("splid"), {lot}));
        Db::ClientDataSet &bids = client.module->tblBidsFilteredKoper();
        bids.append();
        bids.fieldByName(u"bidsupplyid").setInteger(lot);
        bids.fieldByName(u"bidproducerid")
            .setInteger(lots.fieldByName(u"splproducerid").asInteger());
        bids.fieldByName(u"biduserid").setInteger(buyer);
        bids.fieldByName(u"bidamount").setInteger(amount);
        bids.fieldByName(u"bidprice").setFloat(12.5);
        bids.fieldByName(u"bidifif").setBoolean(false);
        bids.fieldByName(u"bidminamount").setInteger(1);
        bids.fieldByName(u"biddeliveryaddress").setString(QStringLiteral("Dorpsstraat 1"));
        bids.fieldByName(u"bidprefered").setBoolean(false);
        bids.fieldByName(u"bidsendtoxbq").setBoolean(false);
        // The client's own id, so the bid matches that client's provider filter from openUserData.
        bids.fieldByName(u"bidcommissionair").setInteger(client.userId);
        bids.fieldByName(u"bidactive").setInteger(1);
        bids.fieldByName(u"bidDateTime").setDateTime(Rtl::DateTime::now());
        bids.fieldByName(u"bidRest").setInteger(0);
        // Only posted: nothing reaches the server until the caller runs applyUpdates.
        bids.post();
    }

    // Runs SQL on the server's database file beside the running server.
    void serverSql(const QString &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(
            sqlite3_open(m_dir.filePath(QStringLiteral("server.db")).toUtf8().constData(), &db),
            SQLITE_OK);
        // Waits up to 5000 ms when the running server holds a lock on the file.
        sqlite3_busy_timeout(db, 5000);
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        // The text is copied before sqlite3_free releases the message.
        const QString text = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text.toStdString();
    }

    // Returns the first column of the first row, or -1 when the statement fails to prepare or
    // returns no row.
    qint64 serverCount(const QString &sql)
    {
        sqlite3 *db = nullptr;
        sqlite3_open(m_dir.filePath(QStringLiteral("server.db")).toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *stmt = nullptr;
        qint64 n = -1;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return n;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<AppServerProcess> m_server;
    Client m_buyer;         // "koper", id 1, a buyer
    Client m_commissionair; // "commissionair", id 2, with end buyers 4 to 7
};
