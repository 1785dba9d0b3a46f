/*
 * Runs stored procedures against the seeded fixture and checks both who may ask for what and the
 * figures the procedures compute. These cover block statistics, buyer limits, id-list filtering,
 * either-or links, deletions, period filters and reference lists. Answers are read by position
 * through rows, output and the column helper, so a change in a procedure's column order shows up
 * here as a wrong index. Every expected number is traced from the seed rows in SetUp.
 */
#include "procedurefixture.h"

#include "core/servererror.h"
#include "platform/net/values.h"

#include <QCborArray>

using Rtl::DateTime;

namespace {

// Collects the integer at index from every row in answer order; QCborValue::toInteger yields 0 for
// a non-integer cell, so a shifted column shows up as zeros.
QList<qint64> column(const QCborArray &rows, int index)
{
    QList<qint64> values;
    for (const QCborValue &row : rows)
        values << row.toArray().at(index).toInteger();
    return values;
}

} // namespace

// Every procedure that takes a user id serves only the caller and the end buyers he buys for.
TEST_F(ProcedureTest, RefusesOtherUsersIds)
{
    // Commissionair 2 reaches end buyer 3 through an active sub number but not 4, whose link is
    // inactive, nor 5; buyer 1 reaches no other user's id.
    const struct
    {
        qint64 caller;
        const char *procedure;
        Net::ParamList params;
        bool allowed;
    } cases[] = {
        {2, "spGetUserBids", params({{"@UserID", 3}}), true},
        {2, "spGetUserBids", params({{"@UserID", 4}}), false}, // an inactive link
        {2, "spGetUserBids", params({{"@UserID", 5}}), false},
        {1, "spGetUserBids", params({{"@UserID", 3}}), false},
        {2, "SpOverviewSubNrsByUserID", params({{"@UserID", 2}}), true},
        {1, "SpOverviewSubNrsByUserID", params({{"@UserID", 2}}), false},
        {2, "spCheckBuyerLimit", params({{"@buyerid", 3}}), true},
        {1, "spCheckBuyerLimit", params({{"@buyerid", 3}}), false},
        {1, "spGetBidBySupplyBuyer", params({{"@SupplyID", 100}, {"@BuyerID", 2}}), false},
        {1, "spGetBidInfoPerSupply", params({{"@SupplyID", 100}, {"@UserID", 5}}), false},
        {1, "spGetAllSupplyNumberByCommissionairBids", params({{"@UserID", 2}}), false},
        {1, "spUpdateUserLogin", params({{"@UserID", 5}}), false},
        {3, "spGetCommissionairTotal",
         params({{"@Commissionair", 2}, {"@StartDate", 0.0}, {"@EndDate", 50000.0}}), false},
        {1, "spGetTransactionListBuyer",
         params({{"@BuyerID", 3}, {"@StartDate", 0.0}, {"@EndDate", 50000.0}}), false},
        {1, "spInsertLog", params({{"@loguserid", 1}, {"@logusermutid", 5}}), false},
    };
    // A refusal must be a Server::ServerError; any other exception type fails the EXPECT_THROW as
    // well.
    for (const auto &c : cases) {
        if (c.allowed)
            EXPECT_NO_THROW(run(c.caller, c.procedure, c.params)) << c.procedure;
        else
            EXPECT_THROW(run(c.caller, c.procedure, c.params), Server::ServerError) << c.procedure;
    }
}

TEST_F(ProcedureTest, BlockStatisticsOfTheCurrentCatalogue)
{
    // Lot 100 has 10 boxes (12 originally) and lot 101 has 30 (30), giving 40 and 42; bids of 5 +
    // 5 + 3 + 2 make 15 boxes, and 15 / 40 = 37.5 percent.
    const auto answer = run(1, "spGetBiedPercentage",
                            params({{"@sex", "1"},
                                    {"@division", "1"},
                                    {"@cultivar", "10"},
                                    {"@condition", "1"},
                                    {"@size", "12"}}));
    // Lots 100 and 101 (lot 103 is of an earlier day); open bids 1 to 4, not the refused 5.
    EXPECT_EQ(output(answer, "@totalboxessupply").toInteger(), 40);
    EXPECT_EQ(output(answer, "@totalboxessupplyoriginal").toInteger(), 42);
    EXPECT_EQ(output(answer, "@totalboxesbids").toInteger(), 15);
    EXPECT_DOUBLE_EQ(output(answer, "@percentage").toDouble(), 37.5);
    EXPECT_DOUBLE_EQ(output(answer, "@maxbidprice").toDouble(), 120.0);
    EXPECT_DOUBLE_EQ(output(answer, "@minbidprice").toDouble(), 100.0);
    // Box-weighted: 5 at 100, 5 at 120, and 3 and 2 at 110 give 1650 / 15 = 110.
    EXPECT_NEAR(output(answer, "@blockavgprice").toDouble(), (500 + 600 + 330 + 220) / 15.0, 1e-9);
    // The last sale day's weighted price: (100 * 10 + 130 * 20) / 30.
    EXPECT_DOUBLE_EQ(output(answer, "@blocklastavgprice").toDouble(), 120.0);

    // No lot has sex 9, and the outputs then come back null, not 0.
    const auto empty = run(1, "spGetBiedPercentage", params({{"@sex", "9"}}));
    EXPECT_TRUE(output(empty, "@percentage").isNull());
    EXPECT_TRUE(output(empty, "@totalboxessupply").isNull());
}

TEST_F(ProcedureTest, BuyerLimitInEuros)
{
    // End buyer 3: limit 2000, 100 bought, open bids 3 + 2 boxes of 1000 at 110 per 1000.
    const auto answer = run(2, "spCheckBuyerLimit", params({{"@buyerid", 3}}));
    // The allowance is user 3's usrdaylimit, 2000.
    EXPECT_DOUBLE_EQ(output(answer, "@amountallowed").toDouble(), 2000.0);
    // usrdaytotal 100 plus open bids of 3 + 2 boxes of 1000 at 110 per 1000: 5 * 1000 * 110 / 1000
    // = 550, so 650.
    EXPECT_DOUBLE_EQ(output(answer, "@amountcurrent").toDouble(), 100.0 + 550.0);
    // User 7 does not exist, and the procedure refuses instead of answering zeros.
    EXPECT_THROW(run(7, "spCheckBuyerLimit", params({{"@buyerid", 7}})), Server::ServerError);
}

TEST_F(ProcedureTest, FilteredCultivarsTakeAStrictList)
{
    // A blank or absent @IdList means no filter: all three cultivars, in id order.
    EXPECT_EQ(column(rows(run(1, "spGetFilteredCultivars", params({{"@IdList", ""}}))), 0),
              (QList<qint64>{10, 11, 12}));
    EXPECT_EQ(column(rows(run(1, "spGetFilteredCultivars", params({}))), 0),
              (QList<qint64>{10, 11, 12}));
    const auto two = rows(run(1, "spGetFilteredCultivars", params({{"@IdList", "(12, 10)"}})));
    // Rows come in id order, 10 before 12, not in the order the list names them.
    EXPECT_EQ(column(two, 0), (QList<qint64>{10, 12}));
    EXPECT_EQ(two.at(0).toArray().at(11).toString(), "TULP"); // sexdescription via cltsexudb
    for (const char *bad : {"(10) OR 1=1", "10); DELETE FROM TBLCULTIVARS; --", "(0x0A)"})
        EXPECT_THROW(run(1, "spGetFilteredCultivars", params({{"@IdList", bad}})),
                     Server::ServerError)
            << bad;
    // Still 3 rows: the DELETE inside the second bad list never ran.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLCULTIVARS"), 3);
}

TEST_F(ProcedureTest, EitherOrLinksOnlyOwnBidsToOtherExistingLots)
{
    const auto link = [&](qint64 caller, qint64 lot, qint64 bid) {
        run(caller, "spUpdateBidIfIfSupply", params({{"@SupplyID", lot}, {"@BidID", bid}}));
    };
    // Packs both either-or columns into one number: group 101 with flag 1 reads 101 * 10 + 1 =
    // 1011, and both cleared read 0.
    const auto group = [&](qint64 bid) {
        return count(QStringLiteral("SELECT bidififGroup * 10 + bidifif FROM TBLBIDS"
                                    " WHERE bidid = %1")
                         .arg(bid));
    };
    link(1, 101, 1);
    EXPECT_EQ(group(1), 1011);
    link(2, 101, 3); // the commissionair's bid for his end buyer
    EXPECT_EQ(group(3), 1011);
    EXPECT_THROW(link(1, 100, 1), Server::ServerError);   // its own lot
    EXPECT_THROW(link(1, 555, 1), Server::ServerError);   // no such lot
    EXPECT_THROW(link(1, 101, 3), Server::ServerError);   // someone else's bid
    EXPECT_THROW(link(1, 101, 999), Server::ServerError); // no such bid
    EXPECT_THROW(link(1, -4, 1), Server::ServerError);
    // None of the refused calls touched bid 1's link.
    EXPECT_EQ(group(1), 1011);
    // Lot 0 unlinks the bid, clearing both group and flag.
    link(1, 0, 1);
    EXPECT_EQ(group(1), 0);
}

TEST_F(ProcedureTest, DeletesOnlyOwnDemands)
{
    run(1, "spDeleteSupplyRequest", params({{"@ID", 1}}));
    run(2, "spDeleteSupplyRequest", params({{"@ID", 2}})); // his end buyer's
    // Request 3 belongs to user 5, whom buyer 1 does not buy for.
    EXPECT_THROW(run(1, "spDeleteSupplyRequest", params({{"@ID", 3}})), Server::ServerError);
    // A missing id is refused, not ignored.
    EXPECT_THROW(run(1, "spDeleteSupplyRequest", params({{"@ID", 99}})), Server::ServerError);
    // Requests 1 and 2 are gone; only user 5's request 3 remains.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLSUPPLYREQUEST"), 1);
}

TEST_F(ProcedureTest, OwnBidsOnALot)
{
    // Buyer 1's open bid of 5 not yet sent; the commissionair's two bids for end buyer 3, one
    // sent, add up and count as unsent; buyer 5 has only a refused bid on lot 101.
    const struct
    {
        qint64 caller, supply, buyer;
        std::optional<qint64> amount;
        bool sent;
    } cases[] = {
        {1, 100, 1, 5, false},
        {1, 101, 1, 5, true},
        {2, 100, 2, 5, false},
        {2, 100, 3, 5, false},
        {5, 101, 5, std::nullopt, false},
    };
    // Column 0 is the summed amount and column 1 the sent flag; when no counted bid exists there
    // is no row at all.
    for (const auto &c : cases) {
        const auto found = rows(run(c.caller, "spGetBidBySupplyBuyer",
                                    params({{"@SupplyID", c.supply}, {"@BuyerID", c.buyer}})));
        ASSERT_EQ(found.size(), c.amount ? 1 : 0) << c.supply << " " << c.buyer;
        if (c.amount) {
            EXPECT_EQ(found.at(0).toArray().at(0).toInteger(), *c.amount);
            EXPECT_EQ(found.at(0).toArray().at(1).toBool(), c.sent);
        }
    }
    // Commissionair 2 placed bids 3 and 4 on lot 100, so the lot appears once per bid.
    EXPECT_EQ(
        column(rows(run(2, "spGetAllSupplyNumberByCommissionairBids", params({{"@UserID", 2}}))),
               0),
        (QList<qint64>{100, 100}));
}

TEST_F(ProcedureTest, BidInfoShowsTheAverageOnlyToWhoMaySeeIt)
{
    // Open bids on lot 100 are 1, 3 and 4: 5 + 3 + 2 = 10 boxes, average (500 + 330 + 220) / 10 =
    // 105.
    auto info = rows(run(1, "spGetBidInfoPerSupply", params({{"@SupplyID", 100}, {"@UserID", 1}})));
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info.at(0).toArray().at(0).toInteger(), 10);
    EXPECT_DOUBLE_EQ(info.at(0).toArray().at(1).toDouble(), 105.0);
    // User 5 has usrshowaveragebidprice 0, so his average reads 0.0.
    info = rows(run(5, "spGetBidInfoPerSupply", params({{"@SupplyID", 100}, {"@UserID", 5}})));
    EXPECT_DOUBLE_EQ(info.at(0).toArray().at(1).toDouble(), 0.0);
    // An unknown lot still answers one row, with a count of 0.
    info = rows(run(1, "spGetBidInfoPerSupply", params({{"@SupplyID", 777}, {"@UserID", 1}})));
    EXPECT_EQ(info.at(0).toArray().at(0).toInteger(), 0);
}

TEST_F(ProcedureTest, PeriodsIncludeTheirLastDayWhateverTheDateForm)
{
    // Returns column 1, the lot id, of buyer 3's transactions in the period, asked for by his
    // commissionair.
    const auto transactions = [&](const QVariant &start, const QVariant &end) {
        return column(
            rows(run(2, "spGetTransactionListBuyer",
                     params({{"@BuyerID", 3}, {"@StartDate", start}, {"@EndDate", end}}))),
            1);
    };
    // Lot 103 sells on day 44990 and lot 100 on 45000.
    const QList<qint64> both{103, 100};
    EXPECT_EQ(
        transactions(QVariant::fromValue(DateTime{44990}), QVariant::fromValue(DateTime{45000})),
        both);
    // A start of 44990.75 still takes day 44990 and an end of 45000.2 still takes day 45000.
    EXPECT_EQ(transactions(44990.75, 45000.2), both); // floats with a fraction
    // Equal whole-day bounds give exactly that day.
    EXPECT_EQ(transactions(qint64(45000), qint64(45000)), QList<qint64>{100}); // one day
    EXPECT_EQ(transactions(45001.0, 45002.0), QList<qint64>{});
    // A start that is text rather than a number or date-time is refused.
    EXPECT_THROW(transactions("gisteren", 45000.0), Server::ServerError);

    const auto list =
        rows(run(2, "spGetTransactionListBuyer",
                 params({{"@BuyerID", 3}, {"@StartDate", 45000.0}, {"@EndDate", 45000.0}})));
    const QCborArray row = list.at(0).toArray();
    EXPECT_EQ(row.at(2).toString(), "Apeldoorn");
    // Transaction 2 is 3 boxes of lot 100 (content 1000) with traRestAmount 400, so the last box
    // counts as 400: 2 * 1000 + 400 = 2400.
    EXPECT_EQ(row.at(10).toInteger(), 2 * 1000 + 400); // two whole boxes and a rest of 400
    // 2400 at 110 per 1000 is 264.
    EXPECT_DOUBLE_EQ(row.at(12).toDouble(), 2400 * 110 / 1000.0);

    // The commissionair's total covers his end buyers, the inactive sub number included.
    const auto total =
        rows(run(2, "spGetCommissionairTotal",
                 params({{"@Commissionair", 2}, {"@StartDate", 44000.5}, {"@EndDate", 45000.9}})));
    // Transactions 1 and 2 of buyer 3 and 4 of buyer 4; transaction 3 belongs to buyer 5, who is
    // none of his.
    EXPECT_EQ(total.size(), 3);
}

TEST_F(ProcedureTest, PeriodAveragePricesPerVariety)
{
    // Days 44980 to 44990 take four price rows, the last day included; the 45001 row falls
    // outside.
    const auto answer = rows(
        run(1, "spAverageSalePriceBlockPeriode",
            params({{"@startdatum", qint64(44980)}, {"@einddatum", qint64(44990)}, {"@mode", 1}})));
    ASSERT_EQ(answer.size(), 2); // one tulip variety in two classes
    EXPECT_EQ(answer.at(0).toArray().at(6).toString(), "Rood");
    // Condition 2 has a single row at price 60 and sorts first.
    EXPECT_DOUBLE_EQ(answer.at(0).toArray().at(5).toDouble(), 60.0);
    const QCborArray tulips = answer.at(1).toArray();
    EXPECT_EQ(tulips.at(7).toString(), "Apeldoorn");
    EXPECT_EQ(tulips.at(6).toString(), "Roodachtig");
    // (100 * 10 + 130 * 20 + 80 * 1) / 31 = 3680 / 31 = 118.709..., rounded to two decimals:
    // 118.71.
    EXPECT_DOUBLE_EQ(tulips.at(5).toDouble(), std::round((1000 + 2600 + 80) / 31.0 * 100) / 100);
    // With the full range and cultivar 11 only the 45001 row remains.
    EXPECT_EQ(rows(run(1, "spAverageSalePriceBlockPeriode",
                       params({{"@startdatum", 0.0},
                               {"@einddatum", 50000.0},
                               {"@mode", 1},
                               {"@cultivar", "11"}})))
                  .size(),
              1);
}

TEST_F(ProcedureTest, ReferenceListsAndRows)
{
    // @UserID is null, yet caller 1's user condition (value 7 on condition 2) still appears.
    const auto qualities = rows(run(1, "SpOverviewActiveQualities", params({{"@UserID", {}}})));
    ASSERT_EQ(qualities.size(), 2);                                // the inactive one is left out
    EXPECT_EQ(qualities.at(0).toArray().at(1).toString(), "Rood"); // before "Roodachtig"
    EXPECT_EQ(qualities.at(0).toArray().at(9).toInteger(), 7);     // UserCondition

    // Column 2 is the additional description, and the plain description where that is NULL, as
    // condition 2 shows.
    const auto conditions = rows(run(1, "SpOverviewActiveConditions"));
    EXPECT_EQ(conditions.at(0).toArray().at(2).toString(), "KLASSE 1");
    EXPECT_EQ(conditions.at(1).toArray().at(2).toString(), "Rood");

    const auto baskets = rows(run(1, "spGetAllBaskets"));
    // Ordered by ID_Basket, and the inactive basket 3 is included.
    EXPECT_EQ(column(baskets, 1), (QList<qint64>{1, 2, 2}));
    // Row 1 is basket 1, whose condition 1 is 'Roodachtig'.
    EXPECT_EQ(baskets.at(1).toArray().at(4).toString(), "Roodachtig");

    // Cultivar 10 has sizes 12 and 14 in TBLCULTIVARSIZES.
    EXPECT_EQ(column(rows(run(1, "spGetValidSizes", params({{"@CultivarID", 10}}))), 0),
              (QList<qint64>{12, 14}));
    // Of the two version rows, both procedures answer from the second one inserted.
    EXPECT_EQ(rows(run(1, "spGetVersionInfo")).at(0).toArray().at(0).toString(), "9.0.0.3");
    EXPECT_EQ(rows(run(1, "spGetBuyerDownloadLocation")).at(0).toArray().at(0).toString(),
              "https://zelmar.example/BrintalSetup.exe");

    const auto photo = rows(run(1, "spGetSupplyImages", params({{"@SupplyID", 100}})));
    ASSERT_EQ(photo.size(), 1);
    // Column 2 holds the first image's bytes and column 3 the NULL second image.
    EXPECT_EQ(photo.at(0).toArray().at(2).toByteArray(), QByteArray("\xff\xd8\xff"));
    EXPECT_TRUE(photo.at(0).toArray().at(3).isNull());
    // Lot 101 has no photo row, so the answer is empty, not a row of nulls.
    EXPECT_TRUE(rows(run(1, "spGetSupplyImages", params({{"@SupplyID", 101}}))).isEmpty());

    const auto last =
        rows(run(1, "spGetLastPriceCultivarSize", params({{"@CultivarID", 10}, {"@SizeID", 12}})));
    ASSERT_EQ(last.size(), 3); // day 44990 once, day 44980 per class
    EXPECT_TRUE(Net::isDateTime(last.at(0).toArray().at(0)));
    // The date's days drop the .5 and .7 fractions of that day's price rows.
    EXPECT_EQ(Net::toDateTime(last.at(0).toArray().at(0))->days, 44990);
    // The day's weighted price: (100 * 10 + 130 * 20) / 30 = 120.
    EXPECT_DOUBLE_EQ(last.at(0).toArray().at(7).toDouble(), 120.0);

    const auto subs = rows(run(2, "SpOverviewSubNrsByUserID", params({{"@UserID", 2}})));
    ASSERT_EQ(subs.size(), 1); // the inactive sub number is left out
    // Column 17 is the active sub number's end buyer, 3.
    EXPECT_EQ(subs.at(0).toArray().at(17).toInteger(), 3);
}

TEST_F(ProcedureTest, UserBidsCutTheRemarkToTheDeclaredWidth)
{
    const auto bids = rows(run(2, "spGetUserBids", params({{"@UserID", 2}})));
    // Commissionair 2 gets bids 3 and 4, which he placed for end buyer 3.
    EXPECT_EQ(column(bids, 0), (QList<qint64>{3, 4}));
    // Lot 100's remark is longer than 50 characters and comes back cut to exactly 50.
    EXPECT_EQ(bids.at(0).toArray().at(42).toString().size(), 50);        // splremark
    EXPECT_EQ(bids.at(0).toArray().at(63).toString(), "EINDKOPER DRIE"); // usrname
    // A plain buyer's own bids, of every status.
    EXPECT_EQ(column(rows(run(5, "spGetUserBids", params({{"@UserID", 5}}))), 0),
              (QList<qint64>{5, 6}));
}

TEST_F(ProcedureTest, WritesLogAndLogin)
{
    const QString text = "bieding gewijzigd: Nr=1234 Aantal=10 Minimum=1 Prijs=12.5 OfOf=False "
                         "Xbq=False";
    run(1, "spInsertLog",
        params({{"@logtype", 2},
                {"@logactie", 2},
                {"@logpartij", 100},
                {"@loguserid", 1},
                {"@logusermutid", 1},
                {"@logomschrijving", text}}));
    // LENGTH of the stored text equals the sent length, so nothing was cut.
    EXPECT_EQ(count(QStringLiteral("SELECT LENGTH(logomschrijving) FROM TBLLOG")), text.size());
    run(1, "spUpdateUserLogin", params({{"@UserID", 1}}));
    // The login row is written for user 1.
    EXPECT_EQ(count("SELECT lgnuserid FROM TBLLOGINS"), 1);
}
