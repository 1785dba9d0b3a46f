#pragma once

#include "common/unProgress.h"
#include "data/unBids.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "support/demoserver.h"
#include "support/modulelogin.h"

#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

// A demo catalogue of 300 lots on one server for the suite (every sales channel, over-list lots,
// blind lots, photos), "beside the executable" a temporary folder of each test, and the data
// module (dmXBQClient) logged in as the demo buyer with the lots opened as the start opens them.
class CatalogueFixture : public ::testing::Test
{
protected:
    static constexpr int kBuyer = 1; // "koper"

    static void SetUpTestSuite() { s_server = std::make_unique<DemoServer>(300); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_NE(server().port(), 0) << server().startError().toStdString();
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        logIn(QStringLiteral("koper"), kBuyer);
    }

    void TearDown() override
    {
        dmBids = nullptr;
        m_bids.reset();
        dmXBQClient = nullptr;
        m_module.reset();
        ShowProgress(0, 0, QString());
        Sys::setApplicationFolder(QString());
    }

    static AppServerProcess &server() { return s_server->process(); }

    void logIn(const QString &user, int userId, int level = 1)
    {
        ASSERT_TRUE(logInAs(user, userId, level)) << user.toStdString();
    }

    // Logs a new data module in as user (id userId, level as the main window sets it) and opens
    // the lots; False when the server refused the login.
    bool logInAs(const QString &user, int userId, int level = 1)
    {
        dmBids = nullptr;
        m_bids.reset();
        dmXBQClient = nullptr;
        m_module = std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
        m_module->SetClientMode(1);
        if (!logInModule(*m_module, server().port(), user, user).verified)
            return false;
        dmXBQClient = m_module.get();
        m_bids = std::make_unique<TdmBids>(*m_module);
        dmBids = m_bids.get();
        auto logged = std::make_unique<TUser>();
        logged->SetUserID(userId);
        logged->SetLoginUserID(userId);
        logged->SetUserLevel(level);
        logged->SetUserName(user.toUpper());
        m_module->Session().SetLoggedInUser(std::move(logged));
        Db::ClientDataSet &lots = m_module->tblSupplyFilteredKoper();
        lots.setProviderFilter(QStringLiteral("splselldate>=") +
                               Rtl::formatDate(m_module->CatalogDate()));
        lots.setSqlText(TdmXBQClient::SupplyQuery(userId));
        m_module->SetSupplyLoginUserID(userId);
        lots.open();
        return true;
    }

    // The first value of a query on the server's database (read-only beside the running server).
    static QVariant serverValue(const QString &sql)
    {
        sqlite3 *db = nullptr;
        QVariant value;
        if (sqlite3_open_v2(server().databaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 5000);
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
                value =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TdmXBQClient> m_module;
    std::unique_ptr<TdmBids> m_bids;

private:
    static inline std::unique_ptr<DemoServer> s_server;
};
