#include "server/db/demodatabase.h"

#include "core/passwordhash.h"
#include "platform/rtl/datetime.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using TestDb::count;
using TestDb::scalar;

class DemoData : public ::testing::Test
{
protected:
    sqlite3 *db() const { return TestDb::templateDb(); }
};

TEST_F(DemoData, CataloguesOfTodayAndTheNextDateHoldTheLotsInBlocks)
{
    const QByteArray today = QByteArray::number(Rtl::DateTime::fromDate(TestDb::catalogDate).days);
    const QByteArray next =
        QByteArray::number(Rtl::DateTime::fromDate(TestDb::nextCatalogDate).days);
    EXPECT_EQ(count(db(), ("SELECT COUNT(*) FROM TBLSUPPLY WHERE splselldate IN (" + today + ", " +
                           next + ")")
                              .constData()),
              TestDb::demoLots + ServerDb::windowCaseLots);
    EXPECT_GT(
        count(db(), ("SELECT COUNT(*) FROM TBLSUPPLY WHERE splselldate = " + next).constData()), 0);
    // Blocks of several lots: some block key is shared by two or more lots of one day.
    EXPECT_GT(count(db(), "SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM TBLSUPPLY GROUP BY "
                          "splselldate, splsex, spldivision, splcultivar, splcondition, splsize)"),
              1);
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM TBLSUPPLY WHERE splid NOT BETWEEN 1 AND 999999"),
              0);
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM TBLSUPPLY WHERE splselldate <> CAST(splselldate AS "
                          "INTEGER)"),
              0);
}

TEST_F(DemoData, LotsCoverEveryStatusChannelAndGrowerKind)
{
    EXPECT_EQ(count(db(), "SELECT COUNT(DISTINCT splstatus) FROM TBLSUPPLY WHERE splstatus "
                          "BETWEEN 0 AND 8"),
              9);
    const char *const channels[] = {
        "splauction = 1 AND splsaleprice = 0",                                 // auction
        "splauction = 1 AND splsaleprice > 0",                                 // auction with price
        "splauction = 0 AND splIsSelect = 1",                                  // Select
        "splauction = 0 AND IFNULL(splIsSelect, 0) = 0 AND splsaleprice <> 0", // direct with price
        "splauction = 0 AND IFNULL(splIsSelect, 0) = 0 AND splsaleprice = 0",  // bid requested
        "splBlind = 1",
        "splBlind = 0",
        "splRest > 0",
        "CAST(splemballage AS INTEGER) >= 9995",
        "spltotalamount = 0",
        "splsendtoxbq = 0",
        "splauction = 1 AND splIsConfirmed = 1"};
    for (const char *where : channels) {
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM TBLSUPPLY WHERE ") + where;
        EXPECT_GT(count(db(), sql.constData()), 0) << where;
    }
}

// The catalogue's grower filter lists only growers without a blind lot: in the demo as it starts
// (its default number of lots) some growers of the open catalogues have none.
TEST_F(DemoData, TheOpenCataloguesHaveGrowersWithoutBlindLots)
{
    const TestDb::DbPtr full = TestDb::openEmpty();
    ServerDb::createSchema(full.get());
    ServerDb::registerFunctions(full.get());
    ServerDb::fillDemoData(full.get(), ServerDb::DemoOptions{.catalogDate = TestDb::catalogDate});
    const QByteArray open =
        "splselldate >= " + QByteArray::number(Rtl::DateTime::fromDate(TestDb::catalogDate).days);
    const QByteArray growersWithoutBlindLots =
        "SELECT COUNT(DISTINCT splproducerid) FROM TBLSUPPLY WHERE " + open +
        " AND splproducerid NOT IN (SELECT splproducerid FROM TBLSUPPLY WHERE splBlind = 1 AND " +
        open + ")";
    EXPECT_GT(count(full.get(), growersWithoutBlindLots.constData()), 0);
}

TEST_F(DemoData, PhotosAreJpegsAndFotoGrootteTellsWhichLotsHaveThem)
{
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db(), "SELECT pftImage1 FROM TBLSUPPLYPHOTOS LIMIT 5", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    int photos = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(stmt, 0)),
                               sqlite3_column_bytes(stmt, 0));
        QImage image;
        EXPECT_TRUE(image.loadFromData(bytes, "JPG"));
        EXPECT_LT(bytes.size(), 20000);
        ++photos;
    }
    sqlite3_finalize(stmt);
    EXPECT_GT(photos, 0);
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM vwSUPPLY v WHERE v.FotoGrootte <> EXISTS (SELECT 1 "
                          "FROM TBLSUPPLYPHOTOS p WHERE p.pftSupplyID = v.splid)"),
              0);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM vwSUPPLY WHERE FotoGrootte = 0"), 0);
}

TEST_F(DemoData, UsersOfEveryLevelAndKindWithHashedPasswords)
{
    for (const char *login : {"koper", "commissionair", "abonnee"}) {
        const QByteArray sql =
            QByteArray("SELECT usrpasswordhash FROM TBLUSERS WHERE usrloginname = '") + login + "'";
        const QString stored = scalar(db(), sql.constData());
        EXPECT_TRUE(Server::verifyPassword(QString::fromLatin1(login), stored)) << login;
        EXPECT_FALSE(stored.contains(QLatin1String(login)));
    }
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM TBLUSERS WHERE usrpassword IS NOT NULL"), 0);
    EXPECT_EQ(count(db(), "SELECT usrLevel FROM TBLUSERS WHERE usrloginname = 'koper'"), 1);
    EXPECT_EQ(count(db(), "SELECT usrLevel FROM TBLUSERS WHERE usrloginname = 'commissionair'"), 2);
    EXPECT_EQ(count(db(), "SELECT usrLevel FROM TBLUSERS WHERE usrloginname = 'abonnee'"), 0);
    EXPECT_EQ(count(db(), "SELECT COUNT(DISTINCT usrLevel) FROM TBLUSERS"), 5);
    EXPECT_EQ(count(db(), "SELECT COUNT(DISTINCT usraccounttype) FROM TBLUSERS"), 7);
    EXPECT_GE(count(db(), "SELECT COUNT(*) FROM TBLSUBNUMBERS s JOIN TBLUSERS c ON c.usrid = "
                          "s.snruserid JOIN TBLUSERS e ON e.usrid = s.snrenduserid WHERE "
                          "c.usrloginname = 'commissionair'"),
              2);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM TBLUSERS WHERE usrstatus = 1"), 0);
}

TEST_F(DemoData, BidsTransactionsDemandsAndOneActiveNewsletter)
{
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM TBLBIDS b JOIN TBLUSERS u ON u.usrid = "
                          "b.bidcommissionair WHERE u.usrloginname = 'koper'"),
              0);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM TBLBIDS WHERE bidcommissionair <> biduserid"), 0);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM TBLBIDS WHERE bidsendtoxbq = 0"), 0);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM TBLBIDS WHERE bidsendtoxbq = 1"), 0);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM vwTransactions WHERE trabuyerid = 1"), 0);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM TBLSALEPRICEHISTORY"), 0);
    EXPECT_GT(count(db(), "SELECT COUNT(*) FROM vwSupplyRequest WHERE srquserid = 1 AND "
                          "cltdescription IS NOT NULL AND sexdescription IS NOT NULL"),
              0);
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM TBLNEWSLETTER WHERE nwlactive = 1"), 1);
    EXPECT_EQ(count(db(), "PRAGMA foreign_key_check"), 0);
}

TEST_F(DemoData, ConditionDescriptionsAreNoPrefixOfOneAnother)
{
    // The client locates conditions by case-insensitive prefix.
    EXPECT_EQ(count(db(),
                    "SELECT COUNT(*) FROM TBLCONDITIONS a JOIN TBLCONDITIONS b ON a.cndid <> "
                    "b.cndid AND UPPER(b.cnddescription) LIKE UPPER(a.cnddescription) || '%'"),
              0);
}

TEST(DemoDataSize, LotsOptionSetsTheCatalogueSize)
{
    TestDb::DbPtr db = TestDb::openEmpty();
    ServerDb::createSchema(db.get());
    ServerDb::DemoOptions options;
    options.lots = 7;
    ServerDb::fillDemoData(db.get(), options);
    EXPECT_EQ(count(db.get(), "SELECT COUNT(*) FROM TBLSUPPLY WHERE splselldate >= "
                              "(SELECT MAX(splselldate) - 1 FROM TBLSUPPLY)"),
              7 + ServerDb::windowCaseLots);
    EXPECT_FALSE(ServerDb::isEmpty(db.get()));
}

} // namespace
