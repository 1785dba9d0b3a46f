/*
 * Runs the client module, along with dmBids and dmTransactions, against the fixture's s_server,
 * logged in as "commissionair" or "koper", and checks both what the client datasets return and, by
 * direct SQL through s_server->number, what changed on the server. A table-driven test opens each
 * listed row-returning procedure and checks its fields; others check that refusals surface as
 * exceptions without touching server rows, that executed procedures do change them, and the
 * rounding, sign and formatting rules of single routines. The helpers set a parameter and read one
 * field across all rows.
 */
#include "tst_procedures_fixture.h"

#include "data/unDataSetRoutines.h"
#include "platform/sys/versioninfo.h"

#include <QFile>
#include <QLabel>

#include <functional>

namespace {

using DataSet = Db::ClientDataSet;

// Looks the parameter up by name and widens an int QVariant to qlonglong before storing it, so
// set(ds, "@UserID", 4) stores a 64-bit 4; strings, doubles and dates pass through unchanged.
void set(DataSet &ds, const char *name, const QVariant &value)
{
    Net::Param &p = ds.params().paramByName(QString::fromLatin1(name));
    p.setValue(value.typeId() == QMetaType::Int ? QVariant::fromValue(value.toLongLong()) : value);
}

// The values of one field over every row.
QStringList texts(DataSet &ds, const char *field)
{
    QStringList values;
    // Rows are read by index from 0 to recordCount() - 1, so the list follows the dataset's order.
    const int index = ds.fieldIndex(QString::fromLatin1(field));
    for (int i = 0; i < ds.recordCount(); ++i)
        values << ds.value(i, index).toString();
    return values;
}

qint64 sum(DataSet &ds, const char *field)
{
    // Values are added with toLongLong, which gives 0 for a value that does not convert, so such a
    // row adds nothing.
    qint64 total = 0;
    const int index = ds.fieldIndex(QString::fromLatin1(field));
    for (int i = 0; i < ds.recordCount(); ++i)
        total += ds.value(i, index).toLongLong();
    return total;
}

} // namespace

// Every procedure and query that returns rows, opened through the client's own dataset, as the
// windows open them, with what those windows read.
TEST_F(ProceduresTest, EveryRowProcedureAndQueryAnswersItsWindow)
{
    logIn(QStringLiteral("commissionair"));
    // Day number of the server's today; the date parameters below are built from it, whole or with
    // half days added.
    const double today = s_server->today();
    // Each case names a dataset getter, a step that sets its parameters while it is closed, and a
    // check run on the first row after opening.
    struct Case
    {
        const char *name;
        std::function<DataSet &()> dataSet;
        std::function<void(DataSet &)> setUp;
        std::function<void(DataSet &)> check;
    };
    TdmXBQClient &dm = *m_module;
    const Case cases[] = {
        {"SpOverviewSubNrsByUserID", [&]() -> DataSet & { return dm.SpOverviewSubNrsByUserID(); },
         [](DataSet &ds) { set(ds, "@UserID", ProceduresServer::Commissionair); },
         [](DataSet &ds) {
             EXPECT_EQ(texts(ds, "snrenduserid"), (QStringList{"4", "5", "6", "7"}));
             EXPECT_EQ(texts(ds, "usrname").first(), "TUINCENTRUM GROENRIJK");
             EXPECT_FALSE(texts(ds, "usrdeliveryaddress").first().isEmpty());
         }},
        {"spGetUserBids", [&]() -> DataSet & { return dm.spGetUserBids(); },
         [](DataSet &ds) { set(ds, "@UserID", 4); },
         [](DataSet &ds) {
             // An ASSERT here ends only this check lambda; the loop still goes on to the next
             // case.
             ASSERT_FALSE(ds.isEmpty());
             EXPECT_TRUE(texts(ds, "bidsupplyid").contains("2"));
             EXPECT_FALSE(texts(ds, "cultivarname").first().isEmpty());
             EXPECT_EQ(ds.fieldByName(u"bidactive").asInteger(), 1);
         }},
        {"spGetAllSupplyNumberByCommissionairBids",
         [&]() -> DataSet & { return dm.spGetAllSupplyNumberByCommissionairBids(); },
         [](DataSet &ds) { set(ds, "@UserID", ProceduresServer::Commissionair); },
         [](DataSet &ds) {
             const QStringList lots = texts(ds, "bidSupplyID");
             EXPECT_TRUE(lots.contains("2") && lots.contains("901") && lots.contains("903"));
         }},
        {"spGetTransactionListBuyer", [&]() -> DataSet & { return dm.spGetTransactionListBuyer(); },
         [&](DataSet &ds) {
             set(ds, "@BuyerID", 4);
             set(ds, "@StartDate", QVariant::fromValue(Rtl::DateTime{today - 60}));
             set(ds, "@EndDate", today); // a float day number, as the print run sends it
         },
         [](DataSet &ds) {
             ASSERT_FALSE(ds.isEmpty());
             EXPECT_GT(sum(ds, "AANTAL"), 0);
             EXPECT_GT(ds.fieldByName(u"BEDRAG").asFloat(), 0.0);
             EXPECT_FALSE(ds.fieldByName(u"CULTIVAR").asString().isEmpty());
         }},
        {"spGetCommissionairTotal", [&]() -> DataSet & { return dm.spGetCommissionairTotal(); },
         [&](DataSet &ds) {
             set(ds, "@Commissionair", ProceduresServer::Commissionair);
             set(ds, "@StartDate", today - 60.5);
             set(ds, "@EndDate", today + 0.5);
         },
         [](DataSet &ds) {
             ASSERT_FALSE(ds.isEmpty());
             EXPECT_TRUE(texts(ds, "KOPERNAAM").contains("TUINCENTRUM GROENRIJK"));
             EXPECT_GT(sum(ds, "AANTAL"), 0);
         }},
        {"SpOverviewActiveConditions",
         [&]() -> DataSet & { return dm.SpOverviewActiveConditions(); }, [](DataSet &) {},
         [](DataSet &ds) {
             ASSERT_FALSE(ds.isEmpty());
             EXPECT_GE(ds.fieldIndex(u"cndAdditionalDescription"), 0);
             // contains(QString()) also matches an empty string, so this fails if any row's
             // additional description reads back empty or null.
             EXPECT_FALSE(texts(ds, "cndAdditionalDescription").contains(QString()));
         }},
        {"SpOverviewActiveQualities", [&]() -> DataSet & { return dm.SpOverviewActiveQualities(); },
         [](DataSet &) {},
         [](DataSet &ds) {
             ASSERT_FALSE(ds.isEmpty());
             EXPECT_TRUE(ds.params().paramByName(u"@UserID").isNull()); // never set
         }},
        {"spGetAllBaskets", [&]() -> DataSet & { return dm.spGetAllBaskets(); }, [](DataSet &) {},
         [&](DataSet &ds) {
             ASSERT_FALSE(ds.isEmpty());
             // Basket lines are quality descriptions of the quality list.
             DataSet &qualities = dm.SpOverviewActiveQualities();
             // Reopened here so the descriptions come from a fresh read of the quality list, apart
             // from the case that opened it before.
             qualities.close();
             qualities.open();
             const QStringList descriptions = texts(qualities, "cnddescription");
             for (const QString &line : texts(ds, "KWALITEIT"))
                 EXPECT_TRUE(descriptions.contains(line)) << line.toStdString();
         }},
        {"spGetFilteredCultivars all", [&]() -> DataSet & { return dm.spGetFilteredCultivars(); },
         [](DataSet &ds) { set(ds, "@IdList", QString()); },
         [](DataSet &ds) { EXPECT_EQ(ds.recordCount(), 42); }},
        {"spGetFilteredCultivars favourites",
         [&]() -> DataSet & { return dm.spGetFilteredCultivars(); },
         [](DataSet &ds) { set(ds, "@IdList", QStringLiteral("(16, 6)")); },
         [](DataSet &ds) {
             // Ids are compared as sorted strings, so "16" sorts before "6" whatever order the
             // server returns.
             QStringList ids = texts(ds, "cltid");
             ids.sort();
             EXPECT_EQ(ids, (QStringList{"16", "6"}));
             EXPECT_FALSE(ds.fieldByName(u"sexdescription").asString().isEmpty());
         }},
        {"spGetValidSizes", [&]() -> DataSet & { return dm.spGetValidSizes(); },
         [](DataSet &ds) { set(ds, "@CultivarID", 16); },
         [](DataSet &ds) {
             ASSERT_FALSE(ds.isEmpty());
             EXPECT_FALSE(ds.fieldByName(u"szedescription").asString().isEmpty());
         }},
        {"spGetLastPriceCultivarSize",
         [&]() -> DataSet & { return dm.spGetLastPriceCultivarSize(); },
         [](DataSet &ds) {
             set(ds, "@CultivarID", s_server->pricedCultivar());
             set(ds, "@SizeID", s_server->pricedSize());
         },
         [](DataSet &ds) {
             ASSERT_FALSE(ds.isEmpty());
             EXPECT_GT(ds.fieldByName(u"COLUMN1").asDateTime().days, 40000);
             EXPECT_FALSE(ds.fieldByName(u"cltDescription").asString().isEmpty());
             EXPECT_GT(ds.fieldByName(u"AvgPrice").asFloat(), 0.0);
         }},
        {"spGetVersionInfo", [&]() -> DataSet & { return dm.spGetVersionInfo(); }, [](DataSet &) {},
         [](DataSet &ds) {
             // The demo server announces this build's client version: no update is offered.
             EXPECT_EQ(ds.fieldByName(u"vnfBuyer").asString(), Sys::VersionInfo().fileVersion());
         }},
        {"spGetBuyerDownloadLocation",
         [&]() -> DataSet & { return dm.spGetBuyerDownloadLocation(); }, [](DataSet &) {},
         [](DataSet &ds) {
             EXPECT_TRUE(ds.fieldByName(u"Url").asString().startsWith("https://"));
         }},
        {"spGetBidInfoPerSupply", [&]() -> DataSet & { return dmBids->spGetBidInfoPerSupply(); },
         [](DataSet &ds) {
             set(ds, "@SupplyID", 901);
             set(ds, "@UserID", ProceduresServer::Commissionair);
         },
         [](DataSet &ds) {
             EXPECT_EQ(ds.fieldByName(u"GEBODEN").asInteger(), 67);
             EXPECT_DOUBLE_EQ(ds.fieldByName(u"PRIJS").asFloat(), 100.0);
         }},
        {"qryTransactionOverview",
         [&]() -> DataSet & { return dmTransactions->qryTransactionOverview(); },
         [](DataSet &ds) {
             // The query text is replaced before opening; %1 is filled with the commissionair's
             // id, so only his transactions with an amount above 0 come back.
             ds.setSqlText(QStringLiteral("select * from vwTransactions with (nolock) "
                                          " where (traamount > 0) and bidcommissionair = %1")
                               .arg(ProceduresServer::Commissionair));
         },
         [](DataSet &ds) {
             ASSERT_FALSE(ds.isEmpty());
             EXPECT_FALSE(ds.fieldByName(u"cltdescription").asString().isEmpty());
             EXPECT_GT(ds.fieldByName(u"TOTAALBEDRAG").asFloat(), 0.0);
         }},
    };
    // Each case starts from a closed dataset so its own parameters take effect on open.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSet &ds = c.dataSet();
        ds.close();
        c.setUp(ds);
        try {
            // An open that throws is recorded as a failure and the case skipped, so one broken
            // procedure does not hide the results of the rest.
            ds.open();
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // Checks read from the first row, so it is selected explicitly; closing afterwards hands a
        // shared dataset closed to the next case.
        ds.first();
        c.check(ds);
        ds.close();
    }
}

// What the server refuses through the client's datasets comes back as the dataset's exception.
TEST_F(ProceduresTest, RefusalsReachTheCallerAsExceptions)
{
    logIn(QStringLiteral("koper"));
    TdmXBQClient &dm = *m_module;
    // Each entry must throw from the client call; the two SQL checks after the loop confirm the
    // refused delete and either-or updates left their rows untouched.
    const struct
    {
        const char *name;
        std::function<void()> run;
    } cases[] = {
        {"another user's bids",
         [&] {
             dm.spGetUserBids().close();
             set(dm.spGetUserBids(), "@UserID", 4);
             dm.spGetUserBids().open();
         }},
        {"an id list that is no list",
         [&] {
             dm.spGetFilteredCultivars().close();
             set(dm.spGetFilteredCultivars(), "@IdList", QStringLiteral("(16) OR 1=1"));
             // Anything beyond a parenthesised list of numbers in @IdList is refused.
             dm.spGetFilteredCultivars().open();
         }},
        {"another user's demand",
         [&] {
             set(dm.spDeleteSupplyRequest(), "@ID", 6);
             dm.spDeleteSupplyRequest().execute();
         }},
        {"either-or with the bid's own lot",
         [&] {
             set(dmBids->spUpdateBidIfIfSupply(), "@SupplyID", 1);
             set(dmBids->spUpdateBidIfIfSupply(), "@BidID", 217);
             // Bid 217 may not be tied either-or to lot 1, the lot it already bids on.
             dmBids->spUpdateBidIfIfSupply().execute();
         }},
        {"an unknown procedure",
         [&] {
             // A dataset built here on the module's procedure link asks for a procedure the server
             // does not have.
             DataSet unknown;
             unknown.setLink(dm.ProcedureLink());
             unknown.setProcedureName(QStringLiteral("spDropEverything"));
             unknown.execute();
         }},
        {"a text where a number belongs",
         [&] {
             dm.spGetValidSizes().close();
             set(dm.spGetValidSizes(), "@CultivarID", QStringLiteral("16 OR 1=1"));
             // Text in the numeric @CultivarID is refused.
             dm.spGetValidSizes().open();
         }},
        {"either-or on another buyer's bid",
         [&] {
             set(dmBids->spUpdateBidIfIfSupply(), "@SupplyID", 1);
             set(dmBids->spUpdateBidIfIfSupply(), "@BidID", 218);
             dmBids->spUpdateBidIfIfSupply().execute();
         }},
    };
    for (const auto &c : cases)
        EXPECT_ANY_THROW(c.run()) << c.name;
    // Request 6 still exists and bid 218 still has no either-or group after the refused calls.
    EXPECT_EQ(s_server->number("SELECT COUNT(*) FROM TBLSUPPLYREQUEST WHERE srqid = 6"), 1);
    EXPECT_EQ(s_server->number("SELECT IFNULL(bidififGroup, 0) FROM TBLBIDS WHERE bidid = 218"), 0);
}

TEST_F(ProceduresTest, ExecutedProceduresChangeTheServer)
{
    logIn(QStringLiteral("koper"));
    TdmXBQClient &dm = *m_module;

    set(dm.spDeleteSupplyRequest(), "@ID", 1);
    // Deleting the koper's own request 1 goes through, unlike request 6 in the refusal test.
    dm.spDeleteSupplyRequest().execute();
    EXPECT_EQ(s_server->number("SELECT COUNT(*) FROM TBLSUPPLYREQUEST WHERE srqid = 1"), 0);

    set(dmBids->spUpdateBidIfIfSupply(), "@SupplyID", 2);
    set(dmBids->spUpdateBidIfIfSupply(), "@BidID", 217);
    dmBids->spUpdateBidIfIfSupply().execute();
    // Packs two columns into one number: 21 reads as bidififGroup 2 and bidifif 1; the call with
    // @SupplyID 0 below brings both back to 0.
    EXPECT_EQ(s_server->number("SELECT bidififGroup * 10 + bidifif FROM TBLBIDS WHERE bidid = 217"),
              21);
    set(dmBids->spUpdateBidIfIfSupply(), "@SupplyID", 0);
    dmBids->spUpdateBidIfIfSupply().execute();
    EXPECT_EQ(s_server->number("SELECT bidififGroup * 10 + bidifif FROM TBLBIDS WHERE bidid = 217"),
              0);

    const QString text = QStringLiteral("bieding gewijzigd: Nr=217 Aantal=16 Minimum=1 Prijs=325 "
                                        "OfOf=False Xbq=True");
    // The log row is found by its party, action and user columns and by a description exactly as
    // long as the text, so the whole text was stored.
    dm.WriteServerLog(2, 2, 1, 1, 1, text);
    EXPECT_EQ(s_server->number("SELECT COUNT(*) FROM TBLLOG WHERE logpartij = 1 AND logactie = 2"
                               " AND loguserid = 1 AND LENGTH(logomschrijving) = " +
                               QString::number(text.size())),
              1);

    // Counted before and after, since user 1 may already have earlier logins.
    const qint64 logins = s_server->number("SELECT COUNT(*) FROM TBLLOGINS WHERE lgnuserid = 1");
    dm.UpdateUserLogin(1);
    EXPECT_EQ(s_server->number("SELECT COUNT(*) FROM TBLLOGINS WHERE lgnuserid = 1"), logins + 1);
}

// Amounts are in cents and the result is true only when allowed exceeds current: 150000 against
// 150000 gives false, 150001 against 150000 true. Outputs start at -1 so one left unwritten fails.
TEST_F(ProceduresTest, BuyerLimitAtTheCent)
{
    logIn(QStringLiteral("commissionair"));
    const struct
    {
        int buyer;
        bool left;
        qint64 allowed, current;
    } cases[] = {
        {6, false, 150000, 150000}, // 1500.00 against 1500.00
        {7, true, 150001, 150000},  // 1500.01 against 1500.00
    };
    for (const auto &c : cases) {
        qint64 current = -1, allowed = -1;
        EXPECT_EQ(m_module->CheckBuyerLimit(c.buyer, current, allowed), c.left) << c.buyer;
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(current, c.current);
    }
    qint64 current = 0, allowed = 0;
    EXPECT_FALSE(m_module->CheckBuyerLimit(1, current, allowed)); // not his end buyer
}

// The percentage is bids over supply times 100, rounded half to even: 67 of 200 is 33.5 and rounds
// up to 34, 13 of 40 is 32.5 and rounds down to 32. A key with no data still returns true, with
// all outputs set to 0.
TEST_F(ProceduresTest, BidPercentageRoundsHalvesToEven)
{
    logIn(QStringLiteral("koper"));
    const struct
    {
        const char *key;
        bool ran;
        int supply, bids, percentage;
    } cases[] = {
        {"90", true, 200, 67, 34}, // 33.5
        {"80", true, 40, 13, 32},  // 32.5
        {"70", true, 0, 0, 0},     // no such block: empty outputs read as 0
    };
    for (const auto &c : cases) {
        // Every output starts at -1 so a routine that leaves one unwritten cannot pass as 0.
        int supply = -1, bids = -1, percentage = -1, original = -1;
        double average = -1, lastAverage = -1, highest = -1, lowest = -1;
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(m_module->GetBiedPercentage(key, key, key, key, key, supply, bids, percentage,
                                              original, average, lastAverage, highest, lowest),
                  c.ran);
        EXPECT_EQ(supply, c.supply) << c.key;
        EXPECT_EQ(bids, c.bids) << c.key;
        EXPECT_EQ(percentage, c.percentage) << c.key;
        // The original supply must equal the supply, and the highest price is 100 whenever there
        // are bids.
        EXPECT_EQ(original, c.supply) << c.key;
        EXPECT_DOUBLE_EQ(highest, c.bids ? 100.0 : 0.0);
    }
}

TEST_F(ProceduresTest, OwnBidAmountIsNegativeUntilSent)
{
    logIn(QStringLiteral("koper"));
    const struct
    {
        int lot;
        int amount;
    } cases[] = {
        {3, -5}, // 5 not yet sent
        {1, 16}, // sent
        {2, 0},  // no bid of his
    };
    for (const auto &c : cases)
        EXPECT_EQ(BidAmountBySupplyBuyer(c.lot, ProceduresServer::Koper), c.amount) << c.lot;
    // The lookup dataset is left closed after the calls.
    EXPECT_FALSE(m_module->spGetBidBySupplyBuyer().isActive());
}

TEST_F(ProceduresTest, QualityTextsFromTheServersConditions)
{
    logIn(QStringLiteral("koper"));
    const QString three = GetConditionDescription(3);
    const QString five = GetConditionDescription(5);
    ASSERT_FALSE(three.isEmpty());
    ASSERT_FALSE(five.isEmpty());
    EXPECT_TRUE(GetConditionDescription(-1).isEmpty());
    EXPECT_TRUE(GetConditionDescription(999).isEmpty());
    // Each id closed by ";" adds CRLF plus its description; an id without a closing ";" is
    // dropped, and a lone ";" gives an empty string.
    EXPECT_EQ(FormatQualityText(";3;5;"), "\r\n" + three + "\r\n" + five);
    EXPECT_EQ(FormatQualityText(";3;5"), "\r\n" + three); // without the closing ";"
    EXPECT_EQ(FormatQualityText(";"), QString());
}

TEST_F(ProceduresTest, UserRecordWithoutPassword)
{
    logIn(QStringLiteral("koper"));
    TdmXBQClient &dm = *m_module;
    DataSet &info = dm.asdGebruikerInfo();
    // When OpenUserInfo fails, the dataset is opened once more only to capture the exception text
    // for the failure message; FAIL ends the test there.
    if (!dm.OpenUserInfo(ProceduresServer::Koper)) {
        QString why;
        try {
            info.open();
        } catch (const std::exception &e) {
            why = QString::fromUtf8(e.what());
        }
        FAIL() << "asdGebruikerInfo did not open: " << why.toStdString();
    }
    ASSERT_EQ(info.recordCount(), 1);
    EXPECT_EQ(info.fieldByName(u"usrdeliveryaddress").asString(), "LOSWAL 1");
    EXPECT_TRUE(info.fieldByName(u"usrpassword").isNull()); // never sent back
    // An unknown user id must not leave a readable row: either the call fails or the set is empty.
    EXPECT_FALSE(dm.OpenUserInfo(-1) && info.recordCount() > 0);
}

TEST_F(ProceduresTest, PeriodPricesAndPhotos)
{
    logIn(QStringLiteral("koper"));
    TdmXBQClient &dm = *m_module;

    const double today = s_server->today();
    ASSERT_TRUE(dm.OpenPeriodAveragePrice(Rtl::DateTime{0}, Rtl::DateTime{today + 1.75}));
    DataSet &prices = dm.asdGemiddeldePeriodePrijs();
    ASSERT_FALSE(prices.isEmpty());
    // An end of today + 1.75 must read back in @einddatum as day today + 1.
    EXPECT_EQ(prices.params().paramByName(u"@einddatum").asDateTime().days, today + 1);
    EXPECT_TRUE(prices.params().paramByName(u"@sex").isNull());
    prices.first();
    EXPECT_FALSE(prices.fieldByName(u"cltdescription").asString().isEmpty());
    EXPECT_GT(prices.fieldByName(u"averageprice").asFloat(), 0.0);

    // Lot 1 has a first and a third photo, no second.
    QLabel images[3];
    // Only the third load passes true as the last argument; afterwards temp.jpg beside the
    // executable must exist and spGetSupplyImages be closed.
    for (int n = 1; n <= 3; ++n)
        dm.LoadSupplyPhoto(1, n, &images[n - 1], n == 3);
    EXPECT_FALSE(images[0].pixmap().isNull());
    EXPECT_TRUE(images[1].pixmap().isNull());
    EXPECT_FALSE(images[2].pixmap().isNull());
    EXPECT_TRUE(QFile::exists(Sys::besideExecutable("temp.jpg")));
    EXPECT_FALSE(dm.spGetSupplyImages().isActive());
    // A lot without photos leaves the image empty.
    dm.LoadSupplyPhoto(2, 1, &images[0], true);
    EXPECT_TRUE(images[0].pixmap().isNull());
}

namespace {

// Appends and posts a bid row locally; it stays a pending update until ApplyUpdates sends it.
// Amount, price and flags are fixed; only lot, buyer and placing user vary.
void appendBid(DataSet &bids, qint64 lot, qint64 buyer, qint64 placedBy)
{
    bids.append();
    bids.fieldByName(u"bidsupplyid").setInteger(lot);
    bids.fieldByName(u"biduserid").setInteger(buyer);
    bids.fieldByName(u"bidamount").setInteger(2);
    bids.fieldByName(u"bidprice").setFloat(150.0);
    bids.fieldByName(u"bidifif").setBoolean(false);
    bids.fieldByName(u"bidminamount").setInteger(1);
    bids.fieldByName(u"bidprefered").setBoolean(false);
    bids.fieldByName(u"bidsendtoxbq").setBoolean(false);
    bids.fieldByName(u"bidcommissionair").setInteger(placedBy);
    bids.fieldByName(u"bidactive").setInteger(1);
    bids.fieldByName(u"bidDateTime").setDateTime(Rtl::DateTime::now());
    bids.fieldByName(u"bidRest").setInteger(0);
    bids.post();
}

} // namespace

// A refused apply reports False, leaves the dataset as the server holds it and blocks nothing.
TEST_F(ProceduresTest, RefusedApplyIsReportedAndCancelled)
{
    logIn(QStringLiteral("koper"));
    TdmXBQClient &dm = *m_module;
    DataSet &bids = dm.tblBidsFilteredKoper();
    // Opened on the koper's own bids so the local and server counts below compare against one
    // fixed starting point.
    bids.close();
    bids.params().paramByName(u"userid").setInteger(ProceduresServer::Koper);
    bids.setProviderFilter(QStringLiteral(" bidcommissionair=1"));
    bids.open();
    const int before = bids.recordCount();
    const qint64 stored = s_server->number("SELECT COUNT(*) FROM TBLBIDS");
    EXPECT_TRUE(dm.ApplyUpdates(nullptr));
    EXPECT_TRUE(dm.ApplyUpdates(&bids)); // nothing pending

    // A bid for a buyer he does not buy for.
    appendBid(bids, 904, 4, ProceduresServer::Koper);
    EXPECT_FALSE(dm.ApplyUpdates(&bids));
    EXPECT_FALSE(bids.hasPendingUpdates());
    EXPECT_EQ(bids.recordCount(), before);
    EXPECT_EQ(s_server->number("SELECT COUNT(*) FROM TBLBIDS"), stored);

    // A change the server refuses leaves the row as it was read.
    ASSERT_TRUE(bids.locate(QStringLiteral("bidid"), {217}));
    bids.edit();
    bids.fieldByName(u"biduserid").setInteger(4);
    EXPECT_FALSE(dm.ApplyUpdates(&bids)); // posts the edited row first
    ASSERT_TRUE(bids.locate(QStringLiteral("bidid"), {217}));
    // After the refusal, bid 217 reads back with its original user, the koper.
    EXPECT_EQ(bids.fieldByName(u"biduserid").asInteger(), ProceduresServer::Koper);

    // The next apply goes through.
    appendBid(bids, 904, ProceduresServer::Koper, ProceduresServer::Koper);
    EXPECT_TRUE(dm.ApplyUpdates(&bids));
    EXPECT_FALSE(bids.hasPendingUpdates());
    EXPECT_EQ(bids.recordCount(), before + 1);
    EXPECT_EQ(s_server->number("SELECT COUNT(*) FROM TBLBIDS"), stored + 1);
    // Bid 217 on the server still belongs to user 1, so the refused edit never reached it.
    EXPECT_EQ(s_server->number("SELECT biduserid FROM TBLBIDS WHERE bidid = 217"), 1);
}

TEST_F(ProceduresTest, NewsletterTextThroughABlobFetch)
{
    logIn(QStringLiteral("koper"));
    TdmXBQClient &dm = *m_module;
    DataSet &letters = dm.tblNewsletter();
    letters.close();
    letters.open();
    // Makes the active newsletter the current row, whose blob column FetchBlobText reads.
    ASSERT_TRUE(LocateKey(&letters, QStringLiteral("nwlActive"), true));
    // A sentinel: the check below passes only if FetchBlobText wrote into text.
    QString text = QStringLiteral("unchanged");
    dm.FetchBlobText(&letters, QStringLiteral("TBLNEWSLETTER"), QStringLiteral("nwlmessage"),
                     QStringLiteral("nwlid"), text);
    EXPECT_NE(text, "unchanged");
    EXPECT_FALSE(text.trimmed().isEmpty());
}
