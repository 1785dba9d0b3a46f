/*
 * Checks how SQL Server style query text is turned into SQLite text, and how Providers::ClientSql
 * runs client-built texts on a fresh copy of the demo database. translateSqlServerDialect is
 * tested on pairs of input and exact expected output, and on inputs that must throw SqlRefused.
 * The ClientSql tests prepare each text for a session of user 1, capture its rows and compare the
 * row count with a plain SQLite query on the same copy, so both sides read the same data. Each
 * test makes its own copy with TestDb::demoCopy, so a change made in one test never reaches
 * another.
 */
#include "server/db/demodatabase.h"
#include "server/providers/datasetcapture.h"

#include "providers/clientsql.h"
#include "providers/dialect.h"

#include "core/database.h"

#include <gtest/gtest.h>

namespace {

using Providers::SqlRefused;
using Providers::translateSqlServerDialect;

// One case: an input text and its exact expected translation. The comparison is on whole strings,
// so every space left behind by a removed word counts.
struct Translation
{
    const char *sql;
    const char *expected;
};

TEST(Dialect, TranslatesTheSqlServerForms)
{
    // The cases cover each rewrite. WITH (NOLOCK) is removed but its surrounding spaces stay. TOP
    // n is removed and LIMIT n is added at the end, before a final semicolon: "select top (3) a
    // from t;" gives "select  a from t LIMIT 3;". The dbo. prefix is dropped and ISNULL becomes
    // IFNULL. DATEPART becomes a strftime cast, nested calls included. Bracketed names become
    // double-quoted. Quoted text is kept as written, a trailing line comment is dropped together
    // with the space before it, and a CTE passes through unchanged.
    const Translation cases[] = {
        {"SELECT * FROM VWALLBIDS WITH (NOLOCK)\r\n Where bidid = 7",
         "SELECT * FROM VWALLBIDS  \r\n Where bidid = 7"},
        {"select * from t with(nolock) where a = 1", "select * from t   where a = 1"},
        {"SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = 42",
         "SELECT  * FROM TBLUSERS   where usrid = 42 LIMIT 1"},
        {"select top (3) a from t;", "select  a from t LIMIT 3;"},
        {"select dbo.fnGetHandHeldRemark(42,vwSUPPLY.splid) x",
         "select fnGetHandHeldRemark(42,vwSUPPLY.splid) x"},
        {"where ISNULL(splIsConfirmed, 0) = 1", "where IFNULL(splIsConfirmed, 0) = 1"},
        {"and datepart(year , splselldate ) = 2021",
         "and CAST(strftime('%Y', (splselldate) + 2415018.5) AS INTEGER) = 2021"},
        {"datepart(day, datepart(month, x))",
         "CAST(strftime('%d', (CAST(strftime('%m', (x) + 2415018.5) AS INTEGER)) + 2415018.5) AS "
         "INTEGER)"},
        {"select [usr name] from t", "select \"usr name\" from t"},
        // Literals and comments are left alone.
        {"select 'with (nolock) ISNULL( dbo.x', \"TOP\" from t -- WITH (NOLOCK)\n",
         "select 'with (nolock) ISNULL( dbo.x', \"TOP\" from t"},
        {"select 'it''s' as a", "select 'it''s' as a"},
        {"WITH x AS (SELECT 1) SELECT * FROM x", "WITH x AS (SELECT 1) SELECT * FROM x"},
    };
    // The input text goes into each failure message, so a failing case can be identified.
    for (const Translation &c : cases)
        EXPECT_EQ(translateSqlServerDialect(QString::fromUtf8(c.sql)).toStdString(),
                  std::string(c.expected))
            << c.sql;
}

TEST(Dialect, RefusesWhatItCannotRead)
{
    // Each text is either unterminated (a quote, a bracket or a block comment), has TOP without a
    // number, uses a DATEPART unit other than year, month or day, lacks the comma after the unit,
    // or has an unclosed parenthesis. Each one must throw rather than give partial output.
    for (const char *sql : {"select 'open", "select [open", "select /* open", "select top x from t",
                            "select datepart(week, d) from t", "select datepart(year d) from t",
                            "select datepart(year, (d) from t"}) {
        EXPECT_THROW(translateSqlServerDialect(QString::fromUtf8(sql)), SqlRefused) << sql;
    }
}

// The texts the client builds, run on the demo database as user 1.
TEST(ClientSql, RunsEveryQueryTheClientBuilds)
{
    // A fresh copy, so the counts below reflect only the demo data.
    TestDb::DbPtr db = TestDb::demoCopy();
    // TestDb::count returns the single value of any query, here an id. This is the lowest bid with
    // bidcommissionair = 1, so q3 must find exactly that one row for user 1.
    const qint64 bid =
        TestDb::count(db.get(), "SELECT MIN(bidid) FROM TBLBIDS WHERE bidcommissionair = 1");
    const qint64 lot = TestDb::count(db.get(), "SELECT MIN(splid) FROM TBLSUPPLY");
    // q1 is the lot-list text. Its expected count, in the first case below, is the same condition
    // written directly against TBLSUPPLY in SQLite form.
    const QString q1 = QStringLiteral(
        "select *,dbo.fnGetHandHeldRemark(1,vwSUPPLY.splid)  HandHeldRemark from vwSUPPLY with "
        "(nolock)  where  spltotalAmount > 0  and  (not ((splauction = 1) and "
        "(ISNULL(splIsConfirmed, 0) = 1))) ");
    const QString q2 =
        QStringLiteral("select *,dbo.fnGetHandHeldRemark(1,vwSUPPLY.splid)  "
                       "HandHeldRemark from vwSUPPLY with (nolock)\r\n Where splid = %1")
            .arg(lot);
    const QString q3 =
        QStringLiteral("SELECT * FROM VWALLBIDS WITH (NOLOCK)\r\n Where bidid = %1").arg(bid);
    const QString q4 = QStringLiteral("SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = 1");
    const QString q5 = QStringLiteral(
        "select * from vwTransactions with (nolock)  where (traamount > 0) and trabuyerid = 1");
    const QString q6 = QStringLiteral("select nwlmessage from TBLNEWSLETTER where nwlid = 2");

    // Each text is paired with the number of rows user 1 must get. The counts are worked out
    // before any statement is prepared.
    const struct
    {
        QString sql;
        qint64 rows;
    } cases[] = {
        {q1, TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLSUPPLY WHERE spltotalamount > 0 AND "
                                     "NOT (splauction = 1 AND IFNULL(splIsConfirmed, 0) = 1)")},
        {q2, 1},
        {q3, 1},
        {q4, 1},
        {q5, TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLTRANSACTIONS WHERE trabuyerid = 1")},
        {q6, 1},
    };
    // A session for user 1 only. The same object prepares every case.
    Providers::ClientSql koper(db.get(), {1});
    for (const auto &c : cases) {
        // The second argument is the time limit, the one that ends the slow statement in the last
        // test. These texts pass 0.
        Server::Statement stmt = koper.prepare(c.sql, 0);
        const CapturedDataset data = capture(stmt.handle(), nullptr);
        EXPECT_EQ(data.rows.size(), c.rows) << c.sql.toStdString();
    }

    // The user record comes with its declared types and without a password.
    Server::Statement stmt = koper.prepare(q4, 0);
    const CapturedDataset user = capture(stmt.handle(), nullptr);
    // SELECT * asks for the password columns, but the session gets them as null.
    EXPECT_TRUE(user.value(0, QStringLiteral("usrpassword")).isNull());
    EXPECT_TRUE(user.value(0, QStringLiteral("usrpasswordhash")).isNull());
    // usractive comes back with the Boolean type rather than a plain integer.
    EXPECT_EQ(user.fields.at(user.column(QStringLiteral("usractive"))).type,
              Net::DataType::Boolean);
}

TEST(ClientSql, TransactionOverviewByDayOfTheSellDate)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    // Moves the sell date of one lot bought by user 1 to day 44362, so exactly one of user 1's
    // transactions falls on that day.
    ServerDb::execSql(db.get(), "UPDATE TBLSUPPLY SET splselldate = 44362 WHERE splid = (SELECT "
                                "trasupplyid FROM TBLTRANSACTIONS WHERE trabuyerid = 1 LIMIT 1)");
    // 44362 is 15-06-2021.
    const QString base = QStringLiteral(
        "select * from vwTransactions with (nolock)  where (traamount > 0) and trabuyerid = 1 and "
        "datepart(year , splselldate ) = 2021 and datepart(month , splselldate ) = 6 and "
        "datepart(day , splselldate ) = %1");
    // Day 15 must find the moved row and day 14 none. The translated datepart(day) must therefore
    // read the day from the stored day number, not just let rows through. Each pass uses a new
    // ClientSql.
    for (const auto &[dayOfMonth, rows] : {std::pair{15, 1}, std::pair{14, 0}}) {
        Providers::ClientSql koper(db.get(), {1});
        Server::Statement stmt = koper.prepare(base.arg(dayOfMonth), 0);
        EXPECT_EQ(capture(stmt.handle(), nullptr).rows.size(), rows) << dayOfMonth;
    }
}

TEST(ClientSql, RefusesAnythingButOneReadOnlySelectOfTheClientsObjects)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    // The number of bids before the attempts. It is compared again at the end to show that no
    // refused write ran.
    const qint64 bids = TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLBIDS");
    const char *const refused[] = {
        "DELETE FROM TBLBIDS",
        "delete from TBLBIDS where 1 = 1",
        "select 1; delete from TBLBIDS",
        "select * from vwSUPPLY; select * from vwSUPPLY",
        "UPDATE TBLUSERS SET usrLevel = 2",
        "INSERT INTO TBLBIDS (bidsupplyid) SELECT 1",
        "WITH x AS (SELECT 1) DELETE FROM TBLBIDS",
        "PRAGMA table_info(TBLUSERS)",
        "ATTACH DATABASE '/tmp/x.db' AS x",
        "select * from TBLBIDS",
        "select * from TBLSUPPLYREQUEST",
        "select count(*) from TBLHANDHELDREMARKS",
        "select * from sqlite_master",
        "select * from pragma_table_info('TBLUSERS')",
        "select * from vwSupplyRequest",
        "select (select max(bidprice) from TBLBIDS) from vwSUPPLY",
        // The file's own views, a view's name given to other rows, functions off the list.
        "select * from main.VWALLBIDS",
        "select * from main.TBLUSERS",
        "with VWALLBIDS as (select * from TBLBIDS) select * from VWALLBIDS",
        "select * from (select * from TBLBIDS) as VWALLBIDS",
        "select x from (with recursive c(x) as (select 1 union all select x+1 from c) "
        "select x from c) where x < 0",
        "select group_concat(bidprice) from VWALLBIDS",
        "select fts3_tokenizer('simple')",
        "select zeroblob(900000000)",
        "select load_extension('x')",
        "",
        "   ",
        "select",
    };
    Providers::ClientSql koper(db.get(), {1});
    for (const char *sql : refused)
        EXPECT_THROW(koper.prepare(QString::fromUtf8(sql), 0), SqlRefused) << sql;
    // Every text was refused before it ran, so the table still has the same number of rows.
    EXPECT_EQ(TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLBIDS"), bids);
}

TEST(ClientSql, EverySessionSeesItsOwnRowsWhateverItSelects)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    // Each text user 1 may send, paired with a query whose single value is the number of rows that
    // session must see. "SELECT 1" means exactly one row and "SELECT 0" none. Where no count is
    // needed, the query is simply a literal.
    const struct
    {
        const char *sql;
        const char *own;
    } cases[] = {
        {"select * from VWALLBIDS",
         "SELECT COUNT(*) FROM TBLBIDS WHERE biduserid = 1 OR bidcommissionair = 1"},
        {"select * from vwTransactions",
         "SELECT COUNT(*) FROM vwTransactions WHERE trabuyerid = 1 OR bidcommissionair = 1"},
        // Without the owner columns: the rows are the same.
        {"select bidid, bidprice, usrname from VWALLBIDS",
         "SELECT COUNT(*) FROM TBLBIDS WHERE biduserid = 1 OR bidcommissionair = 1"},
        {"select usrloginname, usraddress, usremail from TBLUSERS", "SELECT 1"},
        {"select * from TBLUSERS", "SELECT 1"},
        {"select splid from vwSUPPLY", "SELECT COUNT(*) FROM TBLSUPPLY"},
        {"select nwlid from TBLNEWSLETTER", "SELECT COUNT(*) FROM TBLNEWSLETTER"},
        {"select splid from vwSUPPLY where fnGetHandHeldRemark(2, splid) <> ''", "SELECT 0"},
        // A WITH inside a text or a comment is no clause.
        {"select usrname from TBLUSERS where usrname <> 'BLOEMEN WITH LOVE' -- with the name",
         "SELECT 1"},
    };
    Providers::ClientSql koper(db.get(), {1});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        // Default-constructed so it can be assigned inside ASSERT_NO_THROW. A refused case ends
        // the test there, because capture needs a prepared statement.
        Server::Statement stmt;
        ASSERT_NO_THROW(stmt = koper.prepare(QString::fromUtf8(c.sql), 0));
        const CapturedDataset data = capture(stmt.handle(), nullptr);
        EXPECT_EQ(data.rows.size(), TestDb::count(db.get(), c.own)) << c.sql;
    }
    // A statement stops at its time limit with a clear text.
    Server::Statement slow = koper.prepare(
        QStringLiteral("select count(*) from vwSUPPLY a, vwSUPPLY b, vwSUPPLY c, vwSUPPLY d"), 50);
    // A four-way cross join of vwSUPPLY with a limit of 50. Capture must throw DatabaseError
    // containing "te lang". Reaching ADD_FAILURE means the statement ran to completion.
    try {
        capture(slow.handle(), nullptr);
        ADD_FAILURE() << "a long statement was not stopped";
    } catch (const Server::DatabaseError &e) {
        EXPECT_NE(std::string(e.what()).find("te lang"), std::string::npos) << e.what();
    }
}

} // namespace
