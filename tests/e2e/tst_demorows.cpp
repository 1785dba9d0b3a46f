// The demo rows that show particular cases in the windows (docs/server.md), read back through the
// client's own datasets from a real appserver, and the console commands that change what the
// clients read.

#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/net/paramlist.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "rules/bidstates.h"
#include "support/demoserver.h"
#include "support/modulelogin.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using DataSet = Db::ClientDataSet;

// User ids of the demo accounts: 1 for the login "koper", 4 for an end buyer of "commissionair",
// 18 for "commissionair2".
constexpr int Koper = 1;
constexpr int EndBuyerOfCommissionair = 4;
constexpr int Commissionair2 = 18;

// One DemoServer serves the whole suite, and each test logs a fresh module in. Console commands
// change the shared server, so their effects carry over into the tests that run after them.
class DemoRowsTest : public ::testing::Test
{
protected:
    // Created once for the suite and deleted after the last test, with the pointer set back to
    // null.
    static void SetUpTestSuite() { s_server = new DemoServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        // A port of 0 means the server did not start; its start error is printed.
        ASSERT_NE(server().port(), 0) << server().startError().toStdString();
    }

    void TearDown() override
    {
        m_module.reset();
        Sys::setApplicationFolder(QString());
    }

    static AppServerProcess &server() { return s_server->process(); }

    // Replaces any earlier module. A failed login is only an EXPECT, so the module is returned
    // anyway.
    TdmXBQClient &logIn(const QString &user)
    {
        m_module = std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
        m_module->SetClientMode(1);
        const LoginOutcome login = logInModule(*m_module, server().port(), user, user);
        EXPECT_TRUE(login.answered && login.verified) << user.toStdString();
        return *m_module;
    }

    // Opens a dataset for one user as the main window does at the start.
    static DataSet &openFor(DataSet &ds, const char *filter, int user)
    {
        // The filter text gets the user number appended: " bidcommissionair=" with 1 gives "
        // bidcommissionair=1".
        ds.close();
        ds.params().paramByName(u"userid").setInteger(user);
        ds.setProviderFilter(QString::fromLatin1(filter) + QString::number(user));
        ds.open();
        return ds;
    }

    // The parameter name is passed as the procedure declares it, for example "@UserID".
    static DataSet &openProcedure(DataSet &ds, const char *param, int value)
    {
        ds.close();
        ds.params().paramByName(QString::fromLatin1(param)).setInteger(value);
        ds.open();
        return ds;
    }

    // The rows for which `match` holds, by one field's text.
    static QStringList rowsWhere(DataSet &ds, const char *field, const std::function<bool()> &match)
    {
        QStringList found;
        for (ds.first(); !ds.eof(); ds.next()) {
            if (match())
                found << ds.fieldByName(QString::fromLatin1(field)).asString();
        }
        return found;
    }

    static inline DemoServer *s_server = nullptr;
    QTemporaryDir m_dir;
    std::unique_ptr<TdmXBQClient> m_module;
};

TEST_F(DemoRowsTest, AnEndBuyerWhoseNameHoldsAnAmpersandAndOneWithADayLimitOfThreeHundredEuros)
{
    TdmXBQClient &dm = logIn(QStringLiteral("commissionair2"));
    DataSet &endBuyers = openProcedure(dm.SpOverviewSubNrsByUserID(), "@UserID", Commissionair2);
    // Exactly these two end buyers, in this order.
    EXPECT_EQ(rowsWhere(endBuyers, "usrname", [] { return true; }),
              (QStringList{"BLOEM & BOL EXPORT", "BLOEMISTERIJ DE KLEINE"}));
    ASSERT_TRUE(
        endBuyers.locate(QStringLiteral("usrname"), {QStringLiteral("BLOEMISTERIJ DE KLEINE")}));
    const int limited = int(endBuyers.fieldByName(u"snrenduserid").asInteger());
    qint64 current = -1, allowed = -1;
    // CheckBuyerLimit fills current and allowed in cents, so 30000 is the 300-euro day limit.
    EXPECT_TRUE(dm.CheckBuyerLimit(limited, current, allowed));
    EXPECT_EQ(allowed, 30000); // cents
    EXPECT_EQ(current, 0);
}

TEST_F(DemoRowsTest, TheBuyerKoperdubbelMayRunTwoClientsAtOnce)
{
    // The first session is kept in m_module while a second, local module logs in as the same user.
    logIn(QStringLiteral("koperdubbel"));
    TdmXBQClient second(std::make_unique<Sys::MemoryPasswordStore>());
    second.SetClientMode(1);
    const LoginOutcome login = logInModule(second, server().port(), QStringLiteral("koperdubbel"),
                                           QStringLiteral("koperdubbel"));
    EXPECT_TRUE(login.answered && login.verified);
}

TEST_F(DemoRowsTest, TodaysCatalogueHasOpenLotsWithoutALotMinimumOneOfThemLooseGoods)
{
    TdmXBQClient &dm = logIn(QStringLiteral("koper"));
    DataSet &lots = dm.tblSupplyFilteredKoper();
    // No provider filter is set, so every lot the query returns is looked at.
    lots.setSqlText(TdmXBQClient::SupplyQuery(Koper));
    lots.open();
    const auto withoutMinimum = [&] {
        return lots.fieldByName(u"splminamount").asInteger() == 0 &&
               lots.fieldByName(u"splstatus").asInteger() == 1 &&
               lots.fieldByName(u"splselldate").asDateTime().wholeDays() ==
                   dm.CatalogDate().wholeDays();
    };
    EXPECT_GE(rowsWhere(lots, "splid", withoutMinimum).size(), 3);
    // Among the open lots without a minimum, exactly one has emballage 9999, and its emballage
    // name is what is checked here.
    EXPECT_EQ(rowsWhere(lots, "emballagename",
                        [&] {
                            return withoutMinimum() &&
                                   lots.fieldByName(u"splemballage").asString() == u"9999";
                        }),
              QStringList{"LOS GESTORT"});
}

TEST_F(DemoRowsTest, TheBuyerHasAnUnsentBidOnLooseGoods)
{
    TdmXBQClient &dm = logIn(QStringLiteral("koper"));
    DataSet &bids = openFor(dm.tblBidsFilteredKoper(), " bidcommissionair=", Koper);
    // Bids on emballage 9999 that were not sent to xbq; at least one must exist.
    EXPECT_FALSE(rowsWhere(bids, "bidid", [&] {
                     return bids.fieldByName(u"splemballage").asString() == u"9999" &&
                            !bids.fieldByName(u"bidsendtoxbq").asBoolean();
                 }).isEmpty());
}

TEST_F(DemoRowsTest, TheBuyerHasANotAcceptedBidWhoseReasonIsOnlyBlanksAndOneWithAReason)
{
    TdmXBQClient &dm = logIn(QStringLiteral("koper"));
    DataSet &bids = openProcedure(dm.spGetUserBids(), "@UserID", Koper);
    // Exactly one bid has a reason of three blanks, and its bidactive is the not-accepted state.
    EXPECT_EQ(rowsWhere(bids, "bidactive",
                        [&] { return bids.fieldByName(u"bidreason").asString() == u"   "; }),
              QStringList{QString::number(Rules::BidNotAccepted)});
    EXPECT_TRUE(rowsWhere(bids, "bidreason", [&] {
                    return bids.fieldByName(u"bidactive").asInteger() == Rules::BidFirstReasonCode;
                }).contains(QStringLiteral("GEBODEN PRIJS WAS TE LAAG")));
}

TEST_F(DemoRowsTest, PastAuctionLotsWithASalePriceWereBoughtAtThatPrice)
{
    const struct
    {
        const char *login;
        int buyer;
    } cases[] = {{"koper", Koper}, {"commissionair", EndBuyerOfCommissionair}};
    for (const auto &c : cases) {
        TdmXBQClient &dm = logIn(QString::fromLatin1(c.login));
        // For the commissionair, the transactions of end buyer 4 are read through his login.
        DataSet &bought = openFor(dm.tblTransactionsFilteredKoper(), "trabuyerid=", c.buyer);
        const QStringList lots = rowsWhere(bought, "trasupplyid", [&] {
            const double price = bought.fieldByName(u"Verkoopprijs").asFloat();
            // The transaction price must equal the sale price exactly, on a lot sold before the
            // catalogue date.
            return bought.fieldByName(u"splAuction").asBoolean() && price > 0 &&
                   bought.fieldByName(u"traprice").asFloat() == price &&
                   bought.fieldByName(u"splselldate").asDateTime().wholeDays() <
                       dm.CatalogDate().wholeDays();
        });
        EXPECT_FALSE(lots.isEmpty()) << c.login;
    }
}

TEST_F(DemoRowsTest, TheBuyerHasADemandPricedAtAThousandOrMore)
{
    TdmXBQClient &dm = logIn(QStringLiteral("koper"));
    DataSet &demands = openFor(dm.tblSupplyRequestUser(), "srquserid=", Koper);
    const QStringList priced = rowsWhere(
        demands, "srqid", [&] { return demands.fieldByName(u"srqPrice").asFloat() >= 1000; });
    ASSERT_EQ(priced.size(), 1);
    // The id is located again to read that demand's exact price.
    ASSERT_TRUE(demands.locate(QStringLiteral("srqid"), {priced.first().toLongLong()}));
    EXPECT_EQ(demands.fieldByName(u"srqPrice").asFloat(), 1250.0);
}

TEST_F(DemoRowsTest, TheConsoleSwitchesTheActiveNewsletterOffAndOn)
{
    TdmXBQClient &dm = logIn(QStringLiteral("koper"));
    DataSet &letters = dm.tblNewsletter();
    // Reopened on every call so that the server's current newsletter state is read.
    const auto active = [&] {
        letters.close();
        letters.open();
        return rowsWhere(letters, "nwlid",
                         [&] { return letters.fieldByName(u"nwlactive").asBoolean(); });
    };
    const QStringList before = active();
    ASSERT_EQ(before.size(), 1);
    // The command returns its reply text, which is compared whole.
    EXPECT_EQ(server().command(QStringLiteral("newsletter off")), u"ok: newsletter off");
    EXPECT_TRUE(active().isEmpty());
    EXPECT_EQ(server().command(QStringLiteral("newsletter on")), u"ok: newsletter on");
    // Switching it back on gives the same id as before.
    EXPECT_EQ(active(), before); // the newest one
}

TEST_F(DemoRowsTest, TheConsoleAnnouncesANewerClientVersionAndItsLocation)
{
    TdmXBQClient &dm = logIn(QStringLiteral("koper"));
    // The reply echoes the command.
    EXPECT_EQ(server().command(QStringLiteral("version 99.1.0.2 https://example.nl/brintal/new")),
              u"ok: version 99.1.0.2 https://example.nl/brintal/new");
    DataSet &version = dm.spGetVersionInfo();
    version.close();
    version.open();
    EXPECT_EQ(version.fieldByName(u"vnfBuyer").asString(), u"99.1.0.2");
    // The command changes only the buyer's version; the supplier's stays as it was.
    EXPECT_EQ(version.fieldByName(u"vnfSupplier").asString(), u"5.4.0.0"); // as it was
    DataSet &location = dm.spGetBuyerDownloadLocation();
    location.close();
    location.open();
    EXPECT_EQ(location.fieldByName(u"Url").asString(), u"https://example.nl/brintal/new");
}

} // namespace
