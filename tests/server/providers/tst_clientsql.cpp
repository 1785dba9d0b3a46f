/*
 * Tests that client-written SQL texts, run through prepareClientSql on a copy of the demo
 * database, either return exactly the expected rows for the session's users or are refused with an
 * SqlRefused that gives the reason. Both helpers follow one path: build a ClientSchema from the
 * connection, prepare the text for a set of acting user ids, then capture every row of the
 * resulting statement. Each test takes its own demo copy, so its writes stay within that test,
 * such as an inserted remark or a changed sell date. The time-limit test sets a StatementClock
 * before preparing, and the clock lives only in an inner block so that the same connection can be
 * reused afterwards.
 */
#include "server/db/demodatabase.h"
#include "server/providers/datasetcapture.h"

#include "core/links.h"
#include "providers/clientsql.h"
#include "providers/clientstatement.h"

#include "core/database.h"

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Providers::SqlRefused;

// Prepares the text for the given acting users, using a schema read from this connection on each
// call, and reads all of the statement's rows into a CapturedDataset. Any refusal or database
// error passes on to the caller.
CapturedDataset run(sqlite3 *db, const QString &sql, const QSet<qint64> &users)
{
    Server::Statement stmt =
        Providers::prepareClientSql(db, Providers::ClientSchema(db), sql, users);
    return capture(stmt.handle(), nullptr);
}

// Returns the refusal's text, or an empty string when the statement was accepted and ran. Only
// SqlRefused is caught, so any other exception fails the calling test.
QString refusalOf(sqlite3 *db, const QString &sql, const QSet<qint64> &users)
{
    try {
        run(db, sql, users);
    } catch (const SqlRefused &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The texts the client builds, run on the demo database as user 1.
TEST(ClientSql, RunsEveryStatementTheClientBuilds)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    // TestDb::count reads a single integer, so it serves here for MIN as well as for COUNT. The
    // result is the lowest bid placed through commissionair 1.
    const qint64 bid =
        TestDb::count(db.get(), "SELECT MIN(bidid) FROM TBLBIDS WHERE bidcommissionair = 1");
    const qint64 lot = TestDb::count(db.get(), "SELECT MIN(splid) FROM TBLSUPPLY");
    // These texts are written in the client's dialect (dbo. prefix, WITH (NOLOCK), ISNULL, TOP 1).
    // The expected counts below are written in plain SQLite (IFNULL, no hints), so the two sides
    // are checked independently.
    const QString q1 = QStringLiteral(
        "select *,dbo.fnGetHandHeldRemark(1,vwSUPPLY.splid)  HandHeldRemark from vwSUPPLY with "
        "(nolock)  where  spltotalAmount > 0  and  (not ((splauction = 1) and "
        "(ISNULL(splIsConfirmed, 0) = 1))) ");
    const QString q2 =
        QStringLiteral("select *,dbo.fnGetHandHeldRemark(1,vwSUPPLY.splid)  "
                       "HandHeldRemark from vwSUPPLY with (nolock)\n Where splid = %1")
            .arg(lot);
    const QString q3 =
        QStringLiteral("SELECT * FROM VWALLBIDS WITH (NOLOCK)\r\n Where bidid = %1").arg(bid);
    const QString q4 = QStringLiteral("SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = 1");
    const QString q5 = QStringLiteral(
        "select * from vwTransactions with (nolock)  where (traamount > 0) and trabuyerid = 1");
    const QString q5all = QStringLiteral("select * from vwTransactions with (nolock)  where "
                                         "(traamount > 0) and bidcommissionair = 1");
    const QString q6 = QStringLiteral("select nwlmessage from TBLNEWSLETTER where nwlid = 2");

    // Pairs each client text with its expected row count. Each count comes from the base tables
    // instead of a fixed number, so the test follows the demo data.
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
        {q5, TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLTRANSACTIONS WHERE trabuyerid = 1 "
                                     "AND traamount > 0")},
        {q5all, TestDb::count(db.get(), "SELECT COUNT(*) FROM vwTransactions WHERE "
                                        "bidcommissionair = 1 AND traamount > 0")},
        {q6, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // A zero expectation would let an over-strict filter pass as 0 == 0, so each case must
        // expect at least one row.
        ASSERT_GT(c.rows, 0);
        EXPECT_EQ(run(db.get(), c.sql, {1}).rows.size(), c.rows);
    }

    // The lot query carries the user's own remark; the user record has its declared types and
    // no password.
    ServerDb::execSql(db.get(), QStringLiteral("INSERT INTO TBLHANDHELDREMARKS (hhruserid, "
                                               "hhrsupplyid, hhrremark) VALUES (1, %1, 'EIGEN')")
                                    .arg(lot)
                                    .toUtf8()
                                    .constData());
    // Only the end of the value must be the inserted text, so the column may carry something
    // before the remark.
    EXPECT_TRUE(run(db.get(), q2, {1})
                    .value(0, QStringLiteral("HandHeldRemark"))
                    .toString()
                    .endsWith(QLatin1String("EIGEN")));
    const CapturedDataset user = run(db.get(), q4, {1});
    // SELECT * on the user table still returns null in both password columns.
    EXPECT_TRUE(user.value(0, QStringLiteral("usrpassword")).isNull());
    EXPECT_TRUE(user.value(0, QStringLiteral("usrpasswordhash")).isNull());
    EXPECT_EQ(user.value(0, QStringLiteral("usrloginname")).toString(), QStringLiteral("koper"));
    // The field list keeps the declared Boolean type for usractive and does not report a plain
    // integer.
    EXPECT_EQ(user.fields.at(user.column(QStringLiteral("usractive"))).type,
              Net::DataType::Boolean);
}

TEST(ClientSql, TransactionOverviewByDayOfTheSellDate)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    // Moves one lot that user 1 bought, with a positive amount, to day number 44362. This lets the
    // datepart filters below be checked on a known date.
    ServerDb::execSql(db.get(), "UPDATE TBLSUPPLY SET splselldate = 44362 WHERE splid = (SELECT "
                                "trasupplyid FROM TBLTRANSACTIONS WHERE trabuyerid = 1 AND "
                                "traamount > 0 LIMIT 1)");
    // 44362 is 15-06-2021.
    for (const char *who : {"trabuyerid", "bidcommissionair"}) {
        // Only %1 is filled here; %2 stays open so that base.arg(dayOfMonth) fills it in the inner
        // loop.
        const QString base =
            QStringLiteral("select * from vwTransactions with (nolock)  where (traamount > 0) and "
                           "%1 = 1 and datepart(year , splselldate ) = 2021 and datepart(month , "
                           "splselldate ) = 6 and datepart(day , splselldate ) = %2")
                .arg(QLatin1String(who));
        // Day 15 must give exactly one row and day 14 none. This is checked under both the buyer
        // column and the commissionair column.
        for (const auto &[dayOfMonth, rows] : {std::pair{15, 1}, std::pair{14, 0}})
            EXPECT_EQ(run(db.get(), base.arg(dayOfMonth), {1}).rows.size(), rows)
                << who << " " << dayOfMonth;
    }
}

// What the client never writes is refused before any of it reaches SQLite, with a clear text.
TEST(ClientSql, RefusesEveryTextOutsideTheClientsFamily)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    // This count is compared at the end to show that no refused text, including the DELETE and the
    // "; delete" tail, changed TBLBIDS.
    const qint64 bids = TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLBIDS");
    // Each text must be refused with a message starting "Onbekende SQL-opdracht". The list covers
    // empty text, other verbs, multiple statements, unlisted tables, schema-qualified or quoted
    // names, CTE or subquery shadowing, unions, password columns, aggregates, functions,
    // parameters, comments, hex or exponent numbers, unclosed strings, other hints, unsupported
    // datepart parts, aliases, wrong remark calls and deep nesting.
    const char *const refused[] = {
        "",
        "   ",
        "select",
        "DELETE FROM TBLBIDS",
        "select * from vwSUPPLY; delete from TBLBIDS",
        "UPDATE TBLUSERS SET usrLevel = 2",
        "PRAGMA table_info(TBLUSERS)",
        "ATTACH DATABASE '/tmp/x.db' AS x",
        "select * from TBLBIDS",
        "select * from main.TBLUSERS",
        "select * from main.VWALLBIDS",
        "select * from \"VWALLBIDS\"",
        "select * from [VWALLBIDS]",
        "select * from `VWALLBIDS`",
        "select * from sqlite_master",
        "select * from vwSupplyRequest",
        "select * from pragma_table_info('TBLUSERS')",
        "with VWALLBIDS as (select * from main.TBLBIDS) select * from VWALLBIDS",
        "select 1 AS `'`, x.* from (WITH VWALLBIDS AS (select * from main.TBLBIDS) select * from "
        "VWALLBIDS) x ORDER BY `'`",
        "select * from (select * from TBLBIDS) as VWALLBIDS",
        "select * from VWALLBIDS union select * from VWALLBIDS",
        "select usrpasswordhash from TBLUSERS",
        "select usrpassword from TBLUSERS",
        "select * from TBLUSERS where usrpasswordhash > ''",
        "select * from TBLUSERS order by usrpasswordhash",
        "select count(*) from VWALLBIDS",
        "select group_concat(bidprice) from VWALLBIDS",
        "select fts3_tokenizer('simple')",
        "select randomblob(16000000) from vwSUPPLY",
        "select * from vwSUPPLY where instr(splremark, 'a') > 0",
        "select * from vwSUPPLY where splremark like '%a%'",
        "select * from vwSUPPLY where splremark = 'a' || 'b'",
        "select * from vwSUPPLY where splid = $x",
        "select * from vwSUPPLY where splid = :x",
        "select * from vwSUPPLY where splid = @x",
        "select * from vwSUPPLY where splid = ?1",
        "select * from vwSUPPLY where splid = splid",
        "select * from vwSUPPLY where 1 = 1",
        "select * from vwSUPPLY where splid = 1 -- x",
        "select * from vwSUPPLY /* x */",
        "select * from vwSUPPLY where splid in (1, 2)",
        "select * from vwSUPPLY where splid = (select max(bidid) from VWALLBIDS)",
        "select * from vwSUPPLY where splid = 0x10",
        "select * from vwSUPPLY where splid = 1e3",
        "select * from vwSUPPLY where splremark = 'open",
        "select * from vwSUPPLY with (tablock)",
        "select * from vwSUPPLY where datepart(week, splselldate) = 1",
        "select * from vwSUPPLY x",
        "select * from dbo.vwSUPPLY",
        "select splid from vwSUPPLY where VWALLBIDS.bidid = 1",
        "select * from VWALLBIDS where bidcommissionair > 0",
        "select * from VWALLBIDS where ISNULL(biduserid, 1) = 1",
        "select *, fnGetHandHeldRemark(1, splid) HandHeldRemark from VWALLBIDS",
        "select *, fnGetHandHeldRemark(1, splid) Other from vwSUPPLY",
        "select *, fnGetHandHeldRemark(1, splcultivar) HandHeldRemark from vwSUPPLY",
        "select *, fnGetHandHeldRemark(1 + 1, splid) HandHeldRemark from vwSUPPLY",
        "select * from vwSUPPLY where ((((((((((((((((((splid = 1))))))))))))))))))",
        "select * from vwSUPPLY where not not not not not not not not not not not not not not not "
        "not not splid = 1",
    };
    for (const char *sql : refused) {
        const QString text = refusalOf(db.get(), QString::fromUtf8(sql), {1});
        EXPECT_TRUE(text.startsWith(QLatin1String("Onbekende SQL-opdracht")))
            << sql << ": " << text.toStdString();
    }
    // The base condition plus maxClientComparisons appended "or" terms gives one comparison more
    // than the limit. The refusal must mention "vergelijkingen".
    QString long_ = QStringLiteral("select * from vwSUPPLY where splid = 1");
    for (int i = 0; i < Providers::maxClientComparisons; ++i)
        long_ += QStringLiteral(" or splid = %1").arg(i);
    EXPECT_TRUE(refusalOf(db.get(), long_, {1}).contains(QLatin1String("vergelijkingen")));
    // 20000 leading spaces make the text too long before it is even parsed. That refusal mentions
    // "langer".
    EXPECT_TRUE(refusalOf(db.get(), QString(20000, u' ') + QStringLiteral("select"), {1})
                    .contains(QLatin1String("langer")));
    EXPECT_EQ(TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLBIDS"), bids);
}

// A user id in the text must be the session's user or one of his end buyers; whatever the text
// asks, the rows are the session's own.
TEST(ClientSql, EverySessionSeesItsOwnRowsOnly)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    // This session acts only as user 1.
    const QSet<qint64> koper{1};
    for (const char *sql :
         {"SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = 2",
          "select * from vwTransactions with (nolock)  where (traamount > 0) and trabuyerid = 2",
          "select * from VWALLBIDS where bidcommissionair = 2 or bidid > 0",
          "select *,dbo.fnGetHandHeldRemark(2,vwSUPPLY.splid)  HandHeldRemark from vwSUPPLY"}) {
        // A text naming user 2 is refused for this session even when the rest of its condition,
        // such as "or bidid > 0", would also match the session's own rows.
        EXPECT_TRUE(refusalOf(db.get(), QString::fromUtf8(sql), koper)
                        .startsWith(QLatin1String("Geen toegang: gebruiker 2")))
            << sql;
    }
    // The set holds user 2 and the users it may act for, so the assertion requires at least one
    // end buyer. The largest id in the set stands in for every "%1" below.
    const QSet<qint64> commissionair = Server::actingUsers(db.get(), 2);
    ASSERT_GT(commissionair.size(), 1);
    const qint64 endBuyer = *std::max_element(commissionair.begin(), commissionair.end());
    // Each case gives a text, the session's users, and a query that counts the rows the session
    // owns. The answer must have exactly that many rows, so broad conditions such as "bidid > 0 or
    // bidprice > 0" cannot widen it. For example, "usrid = 2 or usrid = %1" for the commissionair
    // gives 2 rows.
    const struct
    {
        const char *sql;
        QSet<qint64> users;
        QString own;
    } cases[] = {
        {"select * from VWALLBIDS", koper,
         "SELECT COUNT(*) FROM TBLBIDS WHERE biduserid = 1 OR bidcommissionair = 1"},
        {"select bidid, bidprice from VWALLBIDS where bidid > 0 or bidprice > 0", koper,
         "SELECT COUNT(*) FROM TBLBIDS WHERE biduserid = 1 OR bidcommissionair = 1"},
        {"select * from vwTransactions", koper,
         "SELECT COUNT(*) FROM vwTransactions WHERE trabuyerid = 1 OR bidcommissionair = 1"},
        {"select usrloginname from TBLUSERS", koper, "SELECT 1"},
        {"select * from TBLUSERS", commissionair,
         QStringLiteral("SELECT %1").arg(commissionair.size())},
        {"select * from TBLUSERS where usrid = 2 or usrid = %1", commissionair, "SELECT 2"},
        {"select * from VWALLBIDS where biduserid = %1", commissionair,
         "SELECT COUNT(*) FROM TBLBIDS WHERE biduserid = %1"},
        {"select splid from vwSUPPLY", koper, "SELECT COUNT(*) FROM TBLSUPPLY"},
        {"select nwlid from TBLNEWSLETTER order by nwlid desc", koper,
         "SELECT COUNT(*) FROM TBLNEWSLETTER"},
        // A literal is a value, never SQL.
        {"select * from TBLNEWSLETTER where nwlmessage = '1'' OR ''1'' = ''1'", koper, "SELECT 0"},
        {"select * from TBLUSERS where usrname = 'X'' OR usrid > 0 --'", commissionair, "SELECT 0"},
    };
    for (const auto &c : cases) {
        // The same end-buyer id goes into both the text and its count query, so the two always
        // refer to the same user.
        const QString sql =
            QString::fromUtf8(c.sql).replace(QLatin1String("%1"), QString::number(endBuyer));
        SCOPED_TRACE(sql.toStdString());
        const qint64 own =
            TestDb::count(db.get(), QString(c.own)
                                        .replace(QLatin1String("%1"), QString::number(endBuyer))
                                        .toUtf8()
                                        .constData());
        CapturedDataset data;
        // Every case must be accepted; a refusal here is a failure and not an expected outcome.
        ASSERT_NO_THROW(data = run(db.get(), sql, c.users));
        EXPECT_EQ(data.rows.size(), own);
    }
}

// A statement stops at its time limit with a clear text, and the connection goes on.
TEST(ClientSql, AStatementStopsAtItsTimeLimit)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    const QString all = QStringLiteral("select * from vwSUPPLY");
    const Providers::ClientSchema schema(db.get());
    {
        // The clock is limited to this block, so its 1 limit does not apply to the run after the
        // block.
        const Providers::StatementClock clock(db.get(), 1);
        Server::Statement stmt = Providers::prepareClientSql(db.get(), schema, all, {1});
        // Started after the clock: once it has passed, so has the statement's limit.
        const QDeadlineTimer limit(1);
        // Waits up to 5 seconds for the 1 ms timer. Because it started after the clock, the
        // statement's limit has passed by the time the wait returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return limit.hasExpired(); }, 5000));
        try {
            // Reading the rows must throw a DatabaseError whose text contains "te lang". Finishing
            // without an exception is reported as a failure.
            capture(stmt.handle(), nullptr);
            ADD_FAILURE() << "the statement was not stopped";
        } catch (const Server::DatabaseError &e) {
            EXPECT_NE(std::string(e.what()).find("te lang"), std::string::npos) << e.what();
        }
    }
    // The same connection, now without the clock, must return all of TBLSUPPLY's rows.
    EXPECT_EQ(run(db.get(), all, {1}).rows.size(),
              TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLSUPPLY"));
}

} // namespace
