#pragma once

#include "core/database.h"
#include "core/hooks.h"
#include "data/unBids.h"
#include "data/unTransactions.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/net/clientsocket.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "support/appserverprocess.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The demo database of a real appserver child process, with a few rows of our own for the edge
// cases: a block of 200 boxes with 67 bid (33.5 %), one of 40 boxes with 13 bid (32.5 %), end
// buyers at a limit of exactly 1500.00 and 1500.01 against 1500.00, and buyer 1's unsent bid of 5
// on lot 3; lot 904 takes the bids that tests apply. One server serves the whole suite; each test
// logs in the user it needs.
class ProceduresServer
{
public:
    static constexpr qint64 Koper = 1;         // "koper": a buyer
    static constexpr qint64 Commissionair = 2; // "commissionair", end buyers 4 to 7

    explicit ProceduresServer(const QString &folder);

    quint16 port() const { return m_process->port(); }
    const QString &startError() const { return m_process->startError(); }
    const QString &databaseFile() const { return m_file; }
    double today() const { return m_today; }
    // A cultivar and size that have realised prices.
    qint64 pricedCultivar() const { return m_pricedCultivar; }
    qint64 pricedSize() const { return m_pricedSize; }

    // A single number read from the server's database file (the server keeps running).
    qint64 number(const QString &sql) const;

private:
    void prepare();

    QString m_file;
    std::unique_ptr<AppServerProcess> m_process; // started once the database is prepared
    double m_today = 0;
    qint64 m_pricedCultivar = 0;
    qint64 m_pricedSize = 0;
};

class ProceduresTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Logs the data module in as one of the demo users and waits for the answer.
    void logIn(const QString &user);

    static QTemporaryDir *s_dir;
    static ProceduresServer *s_server;
    std::unique_ptr<TdmXBQClient> m_module;
};
