/*
 * Runs one appserver child process for the whole suite, on a demo database in a temporary folder
 * to which prepare() adds supply, bid and user rows. SetUpTestSuite creates the folder and then
 * the server, and TearDownTestSuite frees them in reverse order. Each test's SetUp checks that the
 * server started and builds a fresh client data module in client mode 1, publishing it through
 * dmXBQClient. logIn then signs that module in and builds the transaction and bid modules over it,
 * which TearDown frees before the module itself. number() reads one integer through its own
 * connection to the database file.
 */
#include "tst_procedures_fixture.h"

#include "common/unProgress.h"
#include "support/modulelogin.h"

QTemporaryDir *ProceduresTest::s_dir = nullptr;
ProceduresServer *ProceduresTest::s_server = nullptr;

ProceduresServer::ProceduresServer(const QString &folder)
    : m_file(folder + QStringLiteral("/procedures.db"))
{
    // The database must be complete before the process starts, so prepare() runs first and the
    // process is created after it.
    prepare();
    m_process =
        std::make_unique<AppServerProcess>(AppServerProcess::Options{.databaseFile = m_file});
}

void ProceduresServer::prepare()
{
    Server::Database db(m_file);
    Server::StartOptions options;
    options.databaseFile = m_file;
    options.demo = true;
    options.lots = 3;
    Server::prepareDatabase(db, options);
    m_today = Rtl::DateTime::fromDate(QDate::currentDate()).days;
    Server::Statement priced = db.prepare(QStringLiteral(
        "SELECT CAST(sphcultivar AS INTEGER), CAST(sphsize AS INTEGER) FROM TBLSALEPRICEHISTORY"
        " ORDER BY sphid LIMIT 1"));
    // With an empty price history no row comes back, and both values stay 0.
    if (priced.step()) {
        m_pricedCultivar = priced.columnInteger(0);
        m_pricedSize = priced.columnInteger(1);
    }
    // Every supply row gets today's day number through %1 as its sell date.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO TBLSUPPLY (splid, splproducerid, splboxes, splboxesoriginal, splboxcontent,
                       spltotalamount, splsex, spldivision, splcultivar, splcondition, splsize,
                       splselldate, splsendtoxbq) VALUES
  (901, 1, 120, 120, 1000, 120000, '90', '90', '90', '90', '90', %1, 1),
  (902, 1, 80, 80, 1000, 80000, '90', '90', '90', '90', '90', %1, 1),
  (903, 1, 40, 40, 1000, 40000, '80', '80', '80', '80', '80', %1, 1),
  (904, 1, 10, 10, 1000, 10000, '60', '60', '60', '60', '60', %1, 1);
INSERT INTO TBLBIDS (bidsupplyid, biduserid, bidcommissionair, bidamount, bidprice, bidactive,
                     bidsendtoxbq) VALUES
  (901, 5, 2, 67, 100, 1, 1), (903, 5, 2, 13, 100, 1, 1), (3, 1, 1, 5, 150, 1, 0);
UPDATE TBLUSERS SET usrdaylimit = 1500, usrdaytotal = 1500 WHERE usrid = 6;
UPDATE TBLUSERS SET usrdaylimit = 1500.01, usrdaytotal = 1500 WHERE usrid = 7;
)SQL")
                .arg(m_today));
}

qint64 ProceduresServer::number(const QString &sql) const
{
    Server::Database db(m_file);
    Server::Statement st = db.prepare(sql);
    // -1 stands for a query that returns no row.
    return st.step() ? st.columnInteger(0) : -1;
}

void ProceduresTest::SetUpTestSuite()
{
    s_dir = new QTemporaryDir;
    s_server = new ProceduresServer(s_dir->path());
}

void ProceduresTest::TearDownTestSuite()
{
    // The server goes before the folder that holds its database file.
    delete s_server;
    s_server = nullptr;
    delete s_dir;
    s_dir = nullptr;
}

void ProceduresTest::SetUp()
{
    ASSERT_TRUE(s_dir->isValid());
    // Port 0 means the process did not start; the message carries its start error.
    ASSERT_NE(s_server->port(), 0) << s_server->startError().toStdString();
    Sys::setApplicationFolder(s_dir->path());
    m_module = std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
    dmXBQClient = m_module.get();
    m_module->SetClientMode(1);
}

void ProceduresTest::TearDown()
{
    // Both modules were built over m_module, so they go before it; deleting them when logIn never
    // ran deletes null pointers.
    delete dmBids;
    dmBids = nullptr;
    delete dmTransactions;
    dmTransactions = nullptr;
    dmXBQClient = nullptr;
    m_module.reset();
    ShowProgress(0, 0, QString());
    Sys::setApplicationFolder(QString());
}

void ProceduresTest::logIn(const QString &user)
{
    // The user name doubles as the password. A failed ASSERT returns from logIn only, so
    // dmTransactions and dmBids are then left unset.
    const LoginOutcome login = logInModule(*m_module, s_server->port(), user, user);
    ASSERT_TRUE(login.answered) << "no login answer";
    ASSERT_TRUE(login.verified) << user.toStdString();
    dmTransactions = new TdmTransactions(*m_module);
    dmBids = new TdmBids(*m_module);
}
