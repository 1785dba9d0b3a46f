/*
 * Tests the provider table: each ProviderDef has a name, the SQL it runs and its declared fields.
 * prepareQuery binds a QueryContext of session user, user parameter and catalog date into a
 * provider's SQL, and capture reads the rows using the declared fields. Each test works on its own
 * demo copy and changes the context where a different user is needed. It checks the exact field
 * lists, name lookup, which rows each user sees, and reading one row by key.
 */
#include "server/db/demodatabase.h"
#include "server/providers/datasetcapture.h"

#include "providers/declaredfields.h"
#include "providers/providerquery.h"
#include "providers/providers.h"

#include <gtest/gtest.h>

namespace {

using namespace Providers;

// Context for user 1 as both session user and parameter. The catalog date is TestDb::catalogDate
// as a day number.
QueryContext koperContext()
{
    QueryContext context;
    context.sessionUser = 1;
    context.userParam = 1;
    context.catalogDate = Rtl::DateTime::fromDate(TestDb::catalogDate).days;
    return context;
}

// Prepares and captures in one step. Passing provider.fields makes the captured names and types
// follow the declaration.
CapturedDataset open(sqlite3 *db, const ProviderDef &provider, const QueryContext &context)
{
    Server::Statement stmt = prepareQuery(db, provider.selectSql, context);
    return capture(stmt.handle(), provider.fields);
}

TEST(Providers, EachProviderAnswersExactlyItsDeclaredFields)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    // Exactly 11 providers are registered.
    EXPECT_EQ(allProviders().size(), 11);
    for (const ProviderDef &provider : allProviders()) {
        SCOPED_TRACE(provider.name.toStdString());
        const CapturedDataset data = open(db.get(), provider, koperContext());
        // splIsConfirmed is removed from the captured fields only, so the declared list must match
        // the rest exactly.
        Net::FieldDefs expected = *provider.fields;
        Net::FieldDefs got = data.fields;
        // vwSUPPLY's splIsConfirmed is there for the lot query's condition only.
        got.removeIf(
            [](const Net::FieldDef &f) { return f.name == QLatin1String("splIsConfirmed"); });
        EXPECT_EQ(got, expected);
        // Every provider must return rows on the demo data, or the field check alone would prove
        // little.
        EXPECT_FALSE(data.rows.isEmpty());
    }
}

TEST(Providers, NamesResolveWithOrWithoutTheModulePrefix)
{
    // Lookup ignores case, and the dmXBQ. prefix is optional; qualifiedName adds it back.
    EXPECT_EQ(findProvider(u"dmXBQ.apBidsFilteredKoper"), findProvider(u"apbidsfilteredkoper"));
    ASSERT_NE(findProvider(u"dmXBQ.apSex"), nullptr);
    EXPECT_EQ(qualifiedName(*findProvider(u"apSex")), "dmXBQ.apSex");
    EXPECT_EQ(findProvider(u"dmXBQ.apNothing"), nullptr);
    // The prefix alone names no provider.
    EXPECT_EQ(findProvider(u"dmXBQ."), nullptr);
}

TEST(Providers, UsersAreTheSessionUserAndHisEndBuyersWithoutPasswords)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    QueryContext context = koperContext();
    // User 2 must see his own record and those of ids 4 to 7 only, in id order. usrpassword is
    // present but null, and usrpasswordhash is not a column at all.
    context.sessionUser = 2; // the commissionair
    const CapturedDataset users = open(db.get(), *findProvider(u"apUsers"), context);
    QList<qint64> ids;
    for (int r = 0; r < users.rows.size(); ++r) {
        ids.append(users.value(r, QStringLiteral("usrid")).toInteger());
        EXPECT_TRUE(users.value(r, QStringLiteral("usrpassword")).isNull());
    }
    EXPECT_EQ(ids, (QList<qint64>{2, 4, 5, 6, 7}));
    EXPECT_EQ(users.column(QStringLiteral("usrpasswordhash")), -1);
}

TEST(Providers, BidsAreThoseThePlacingUserPlacedOnOpenCatalogues)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    QueryContext context = koperContext();
    // The same user as session and parameter, so every row must carry bidcommissionair 2 while
    // biduserid is someone else.
    context.sessionUser = context.userParam = 2;
    const CapturedDataset bids = open(db.get(), *findProvider(u"apBidsFilteredKoper"), context);
    ASSERT_FALSE(bids.rows.isEmpty());
    const double today = context.catalogDate;
    for (int r = 0; r < bids.rows.size(); ++r) {
        EXPECT_EQ(bids.value(r, QStringLiteral("bidcommissionair")).toInteger(), 2);
        EXPECT_NE(bids.value(r, QStringLiteral("biduserid")).toInteger(), 2);
        // No bid may be on a lot whose sell date is before the catalog date.
        EXPECT_GE(Net::toDateTime(bids.value(r, QStringLiteral("splselldate")))->days, today);
        EXPECT_FALSE(bids.value(r, QStringLiteral("usrname")).toString().isEmpty());
    }
}

TEST(Providers, LotQueryLeavesOutEmptyAndConfirmedAuctionLotsAndAddsTheRemark)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    // Adds a remark by user 1 on the lowest lot with an amount and no auction, so that lot is
    // certain to appear in the list.
    ServerDb::execSql(db.get(),
                      "INSERT INTO TBLHANDHELDREMARKS (hhruserid, hhrsupplyid, hhrremark) "
                      "SELECT 1, MIN(splid), 'KOPEN' FROM TBLSUPPLY WHERE "
                      "spltotalamount > 0 AND splauction = 0");
    const CapturedDataset lots =
        open(db.get(), *findProvider(u"apSupplyFilteredKoper"), koperContext());
    const qint64 listed = TestDb::count(
        db.get(), "SELECT COUNT(*) FROM TBLSUPPLY WHERE spltotalamount > 0 AND NOT (splauction = 1 "
                  "AND IFNULL(splIsConfirmed, 0) = 1)");
    EXPECT_EQ(lots.rows.size(), listed);
    // The list filter must actually drop some lots on this data.
    EXPECT_LT(listed, TestDb::count(db.get(), "SELECT COUNT(*) FROM TBLSUPPLY"));
    const qint64 remarked = TestDb::count(
        db.get(), "SELECT MIN(splid) FROM TBLSUPPLY WHERE spltotalamount > 0 AND splauction = 0");
    bool found = false;
    for (int r = 0; r < lots.rows.size(); ++r) {
        // splPhoto is always null in the list.
        EXPECT_TRUE(lots.value(r, QStringLiteral("splPhoto")).isNull());
        if (lots.value(r, QStringLiteral("splid")).toInteger() == remarked) {
            found = true;
            // endsWith rather than an equality check, so the column may carry text before the
            // stored remark.
            EXPECT_TRUE(lots.value(r, QStringLiteral("HandHeldRemark"))
                            .toString()
                            .endsWith(QLatin1String("KOPEN")));
        }
    }
    EXPECT_TRUE(found);
}

TEST(Providers, RowQueryReadsOneRowByKey)
{
    TestDb::DbPtr db = TestDb::demoCopy();
    const ProviderDef &bids = *findProvider(u"apBidsFilteredKoper");
    const qint64 key = TestDb::count(db.get(), "SELECT MIN(bidid) FROM TBLBIDS");
    // readProviderRow fetches one row by key. Its fields are a leading part of the declared
    // fields, and the key is the first value.
    const auto row = readProviderRow(db.get(), bids, QCborValue(key), koperContext());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->fields, bids.fields->mid(0, row->fields.size()));
    EXPECT_EQ(row->values.at(0).toInteger(), key);
    // An unknown key gives an empty result, and so does apBiedPercentage with key 1.
    EXPECT_FALSE(readProviderRow(db.get(), bids, QCborValue(999999999), koperContext()));
    EXPECT_FALSE(readProviderRow(db.get(), *findProvider(u"apBiedPercentage"), QCborValue(1),
                                 koperContext()));
}

} // namespace
