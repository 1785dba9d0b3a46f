#include "server/db/demodatabase.h"

#include "platform/rtl/datetime.h"
#include "providers/declaredfields.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList columnsOf(sqlite3 *db, const char *object)
{
    const QByteArray sql = QByteArray("SELECT * FROM ") + object + " LIMIT 0";
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    sqlite3_finalize(stmt);
    return names;
}

QStringList namesOf(const Providers::FieldList &fields)
{
    QStringList names;
    for (const Net::FieldDef &f : fields)
        names.append(f.name);
    return names;
}

TEST(Schema, ViewsCarryTheDeclaredColumnsInTheirOrderAndSpelling)
{
    TestDb::DbPtr db = TestDb::openEmpty();
    ServerDb::createSchema(db.get());

    QStringList supply = namesOf(Providers::Declared::supply());
    supply.removeAll(QStringLiteral("HandHeldRemark")); // the lot query adds it
    supply.append(QStringLiteral("splIsConfirmed"));
    EXPECT_EQ(columnsOf(db.get(), "vwSUPPLY"), supply);
    EXPECT_EQ(columnsOf(db.get(), "VWALLBIDS"), namesOf(Providers::Declared::bids()));
    EXPECT_EQ(columnsOf(db.get(), "vwTransactions"), namesOf(Providers::Declared::transactions()));
    EXPECT_EQ(columnsOf(db.get(), "vwSupplyRequest"),
              namesOf(Providers::Declared::supplyRequest()));

    const QStringList users = columnsOf(db.get(), "TBLUSERS");
    for (const QString &name : namesOf(Providers::Declared::users()))
        EXPECT_TRUE(users.contains(name, Qt::CaseInsensitive)) << name.toStdString();
}

TEST(Schema, CreatingTwiceKeepsTheData)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    const qint64 lots = TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLSUPPLY");
    ServerDb::createSchema(db.get());
    EXPECT_EQ(TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLSUPPLY"), lots);
}

TEST(Schema, AnOlderUserTableGetsTheMissingColumns)
{
    // The login's own table, as a database made before the data schema holds it.
    TestDb::DbPtr db = TestDb::openEmpty();
    ServerDb::execSql(db.get(),
                      "CREATE TABLE TBLUSERS (usrid INTEGER PRIMARY KEY, usrloginname TEXT, "
                      "usrpasswordhash TEXT, usrname TEXT, usrinitials TEXT, usrLevel INTEGER, "
                      "usraccounttype INTEGER, usrActive INTEGER, usrVervallen INTEGER, "
                      "usrstatus INTEGER);"
                      "INSERT INTO TBLUSERS VALUES (1, 'koper', 'x', 'K', 'K', 1, 4, 1, 0, 0)");
    ServerDb::createSchema(db.get());
    const QStringList users = columnsOf(db.get(), "TBLUSERS");
    for (const QString &name : namesOf(Providers::Declared::users()))
        EXPECT_TRUE(users.contains(name, Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_EQ(TestDb::scalar(db.get(), "SELECT usrname FROM TBLUSERS WHERE usrid = 1"), "K");
    EXPECT_EQ(TestDb::count(db.get(), "SELECT COUNT(*) FROM VWALLBIDS"), 0);
}

// The per-lot boxes of open bids, kept by triggers, must stay what summing the bids gives.
TEST(Schema, BidBoxesPerLotFollowEveryChangeOfTheBids)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    const char *const drift =
        "SELECT COUNT(*) FROM (SELECT splid, IFNULL((SELECT SUM(bidamount) FROM TBLBIDS "
        "WHERE bidsupplyid = splid AND bidactive = 1), 0) AS summed, IFNULL((SELECT sbbboxes "
        "FROM TBLSUPPLYBIDBOXES WHERE sbbsupplyid = splid), 0) AS kept FROM TBLSUPPLY) "
        "WHERE summed <> kept";
    ASSERT_GT(TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLBIDS WHERE bidactive = 1"), 0);
    EXPECT_EQ(TestDb::count(db.get(), drift), 0) << "the demo's bids";
    const struct
    {
        const char *what;
        const char *sql;
    } changes[] = {
        {"insert open and closed",
         "INSERT INTO TBLBIDS (bidid, bidsupplyid, biduserid, bidcommissionair, bidamount, "
         "bidactive) VALUES (9001, 3, 1, 1, 7, 1), (9002, 3, 1, 1, 5, 0), (9003, 4, 1, 1, 2, 1)"},
        {"amount changed", "UPDATE TBLBIDS SET bidamount = 11 WHERE bidid = 9001"},
        {"closed and reopened", "UPDATE TBLBIDS SET bidactive = 6 WHERE bidid = 9001; "
                                "UPDATE TBLBIDS SET bidactive = 1 WHERE bidid = 9002"},
        {"moved to another lot with a new amount",
         "UPDATE TBLBIDS SET bidsupplyid = 5, bidamount = 4 WHERE bidid = 9003"},
        {"a column that does not count", "UPDATE TBLBIDS SET bidprice = 1 WHERE bidid = 9002"},
        {"deleted", "DELETE FROM TBLBIDS WHERE bidid IN (9002, 9003)"},
    };
    for (const auto &c : changes) {
        ServerDb::execSql(db.get(), c.sql);
        EXPECT_EQ(TestDb::count(db.get(), drift), 0) << c.what;
    }

    // A database from before the per-lot boxes gets them from its bids.
    ServerDb::execSql(db.get(), "DROP TABLE TBLSUPPLYBIDBOXES; DROP TRIGGER trBidsInsertBoxes; "
                                "DROP TRIGGER trBidsDeleteBoxes; DROP TRIGGER trBidsUpdateBoxes");
    ServerDb::createSchema(db.get());
    EXPECT_EQ(TestDb::count(db.get(), drift), 0) << "an older database";
    EXPECT_GT(TestDb::count(db.get(), "SELECT COUNT(*) FROM VWALLBIDS WHERE TotalBoxesBids > 0"),
              0);
}

TEST(Schema, HandHeldRemarkJoinsTheUsersRemarksOfTheLot)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    ServerDb::execSql(db.get(),
                      "DELETE FROM TBLHANDHELDREMARKS;"
                      "INSERT INTO TBLHANDHELDREMARKS (hhruserid, hhrsupplyid, hhrremark) "
                      "VALUES (1, 5, 'MOOI'), (1, 5, 'KLEIN'), (2, 5, 'ANDERS'), "
                      "(1, 6, '')");
    EXPECT_EQ(TestDb::scalar(db.get(), "SELECT fnGetHandHeldRemark(1, 5)"), "MOOI,KLEIN");
    EXPECT_EQ(TestDb::scalar(db.get(), "SELECT fnGetHandHeldRemark(2, 5)"), "ANDERS");
    EXPECT_EQ(TestDb::scalar(db.get(), "SELECT fnGetHandHeldRemark(1, 6)"), "");
    EXPECT_EQ(TestDb::scalar(db.get(), "SELECT fnGetHandHeldRemark(3, 5)"), "");
    EXPECT_EQ(TestDb::scalar(db.get(), "SELECT fnGetHandHeldRemark(NULL, 5)"), "");
    // Many lots in one query, as the lot query asks: one user for all of them, or a user per row.
    EXPECT_EQ(TestDb::scalar(db.get(), "SELECT group_concat(fnGetHandHeldRemark(1, splid), '|') "
                                       "FROM (SELECT splid FROM TBLSUPPLY WHERE splid IN (4, 5, 6) "
                                       "ORDER BY splid)"),
              "|MOOI,KLEIN|");
    EXPECT_EQ(TestDb::scalar(db.get(), "SELECT group_concat(fnGetHandHeldRemark(u, 5), '|') FROM "
                                       "(SELECT 2 AS u UNION ALL SELECT 1 UNION ALL SELECT 3)"),
              "ANDERS|MOOI,KLEIN|");

    // At most 500 characters, as the client declares the column.
    ServerDb::execSql(db.get(),
                      "INSERT INTO TBLHANDHELDREMARKS (hhruserid, hhrsupplyid, hhrremark) "
                      "SELECT 3, 7, printf('%.90c', 'X') FROM TBLSUPPLY LIMIT 8");
    EXPECT_EQ(TestDb::scalar(db.get(), "SELECT fnGetHandHeldRemark(3, 7)").size(), 500);
}

TEST(Schema, GetDateIsNowAsADayNumber)
{
    TestDb::DbPtr db = TestDb::openEmpty();
    ServerDb::registerFunctions(db.get());
    const double now = Rtl::DateTime::now().days;
    EXPECT_NEAR(TestDb::scalar(db.get(), "SELECT GETDATE()").toDouble(), now, 1.0 / 24);
}

TEST(Schema, TransactionTotalCountsTheRestOfTheLastBox)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    ServerDb::execSql(db.get(),
                      "UPDATE TBLSUPPLY SET splboxcontent = 1000 WHERE splid = 1;"
                      "INSERT INTO TBLTRANSACTIONS (traid, trasupplyid, trabuyerid, traamount, "
                      "traprice, traRestAmount) VALUES (9001, 1, 1, 3, 250.0, 0), "
                      "(9002, 1, 1, 3, 250.0, 400)");
    EXPECT_DOUBLE_EQ(
        TestDb::scalar(db.get(), "SELECT TOTAALBEDRAG FROM vwTransactions WHERE traid = 9001")
            .toDouble(),
        750.0);
    EXPECT_DOUBLE_EQ(
        TestDb::scalar(db.get(), "SELECT TOTAALBEDRAG FROM vwTransactions WHERE traid = 9002")
            .toDouble(),
        600.0); // 2 full boxes and 400 units
}

} // namespace
