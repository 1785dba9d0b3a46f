/*
 * Runs data requests against the appserver over TCP, using WireTest::Client sessions logged in by
 * name. A session opens a provider with a user id and an optional filter. An "apply" request
 * changes rows, and the server then broadcasts each change to the sessions whose open filter
 * matches the row. Each check that a session got no broadcast follows a roundTrip on its socket.
 * Refusals come back as Net::ServerError, and the expected text is checked as a case-insensitive
 * substring.
 */
#include "server/wireclient.h"

#include "support/roundtrip.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The data requests against the real appserver over TCP, as raw protocol messages.
namespace {

using WireTest::Client;

// The nine bid columns, each sent as [name, "integer", 0, false]. The row arrays in the tests
// follow this order: bidid first, biduserid third, bidamount fourth, bidcommissionair seventh.
QCborArray bidFields()
{
    QCborArray fields;
    for (const char *name : {"bidid", "bidsupplyid", "biduserid", "bidamount", "bidprice",
                             "bidsendtoxbq", "bidcommissionair", "bidactive", "bidminamount"})
        fields.append(QCborArray{QString::fromLatin1(name), QStringLiteral("integer"), 0, false});
    return fields;
}

QCborMap applyBid(char op, const QCborArray &oldRow, const QCborArray &newRow)
{
    // An empty array becomes CBOR null, so an insert sends old as null and a delete sends new as
    // null.
    QCborMap change{
        {QStringLiteral("op"), QString(QChar::fromLatin1(op))},
        {QStringLiteral("old"), oldRow.isEmpty() ? QCborValue(nullptr) : QCborValue(oldRow)},
        {QStringLiteral("new"), newRow.isEmpty() ? QCborValue(nullptr) : QCborValue(newRow)}};
    // One change per request, always for apBidsFilteredKoper.
    return {{QStringLiteral("t"), QStringLiteral("apply")},
            {QStringLiteral("provider"), QStringLiteral("dmXBQ.apBidsFilteredKoper")},
            {QStringLiteral("fields"), bidFields()},
            {QStringLiteral("changes"), QCborArray{change}}};
}

class Wire : public WireTest::Suite
{
};

TEST_F(Wire, AnAppliedBidReachesEverySessionWhoseFilterMatches)
{
    auto koper = logIn("koper");
    auto commissionair = logIn("commissionair");
    const QString bids = QStringLiteral("dmXBQ.apBidsFilteredKoper");
    const qint64 k = koper->userId();
    // Each session filters on its own id as bidcommissionair, so a bid reaches only the session
    // whose id is in that column.
    koper->open(bids, k, QStringLiteral(" bidcommissionair=%1").arg(k));
    commissionair->open(bids, commissionair->userId(),
                        QStringLiteral(" bidcommissionair=%1").arg(commissionair->userId()));

    const qint64 lot = WireTest::biddableLot(*koper);
    // The insert row is: bidid null for the server to assign, the lot, user k, amount 2, price
    // 120, not sent, commissionair k, active 1, min amount 1. The answer's first row holds the
    // stored id.
    const QCborMap answer =
        koper->request(applyBid('i', {}, QCborArray{nullptr, lot, k, 2, 120.0, false, k, 1, 1}));
    const QCborArray row = answer.value(QStringLiteral("rows")).toArray().at(0).toArray();
    const qint64 bidId = row.at(0).toInteger();
    EXPECT_GT(bidId, 0);

    // Only the koper is expected here. The broadcast row carries the new id, and the message lists
    // 71 fields, the provider's full set rather than the nine sent.
    for (Client *c : {koper.get()}) {
        ASSERT_TRUE(QTest::qWaitFor([c] { return !c->broadcasts().isEmpty(); }, 5000));
        const QCborMap message = c->broadcasts().first();
        EXPECT_EQ(message.value(QStringLiteral("provider")).toString(), bids);
        const QCborMap change = message.value(QStringLiteral("changes")).toArray().at(0).toMap();
        EXPECT_EQ(change.value(QStringLiteral("op")).toString(), QStringLiteral("i"));
        EXPECT_EQ(change.value(QStringLiteral("row")).toArray().at(0).toInteger(), bidId);
        EXPECT_EQ(message.value(QStringLiteral("fields")).toArray().size(), 71);
    }
    // The commissionair's filter names his own id, which the new bid does not carry, so he must
    // get nothing.
    ASSERT_TRUE(roundTrip(commissionair->socket()));
    EXPECT_TRUE(commissionair->broadcasts().isEmpty());

    // The commissionair's bid for an end buyer reaches him, not the koper.
    koper->broadcasts().clear();
    const qint64 c = commissionair->userId();
    // A bid for user 4 with bidcommissionair c matches only the commissionair's filter.
    commissionair->request(applyBid('i', {}, QCborArray{nullptr, lot, 4, 1, 99.0, false, c, 1, 1}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !commissionair->broadcasts().isEmpty(); }, 5000));
    ASSERT_TRUE(roundTrip(koper->socket()));
    EXPECT_TRUE(koper->broadcasts().isEmpty());

    // A delete is broadcast too, with the row as it stood.
    koper->broadcasts().clear();
    // The old row carries the stored id. The broadcast must report op "d".
    koper->request(applyBid('d', QCborArray{bidId, lot, k, 2, 120.0, false, k, 1, 1}, {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !koper->broadcasts().isEmpty(); }, 5000));
    const QCborMap change =
        koper->broadcasts().first().value(QStringLiteral("changes")).toArray().at(0).toMap();
    EXPECT_EQ(change.value(QStringLiteral("op")).toString(), QStringLiteral("d"));
}

TEST_F(Wire, RefusedRequestsAnswerAnErrorAndChangeNothing)
{
    auto koper = logIn("koper");
    auto commissionair = logIn("commissionair");
    const QString bids = QStringLiteral("dmXBQ.apBidsFilteredKoper");
    const CapturedDataset before = commissionair->open(bids, commissionair->userId());
    ASSERT_FALSE(before.rows.isEmpty());
    // A copy of the commissionair's first bid in bidFields order. In changed, index 3, the
    // bidamount, becomes 99.
    const QCborArray theirs{before.value(0, QStringLiteral("bidid")),
                            before.value(0, QStringLiteral("bidsupplyid")),
                            before.value(0, QStringLiteral("biduserid")),
                            before.value(0, QStringLiteral("bidamount")),
                            before.value(0, QStringLiteral("bidprice")),
                            before.value(0, QStringLiteral("bidsendtoxbq")),
                            before.value(0, QStringLiteral("bidcommissionair")),
                            before.value(0, QStringLiteral("bidactive")),
                            before.value(0, QStringLiteral("bidminamount"))};
    QCborArray changed = theirs;
    changed[3] = 99;

    // Each case makes one request that must fail with a text containing the given part.
    const struct
    {
        const char *what;
        std::function<void()> call;
        const char *error;
    } cases[] = {
        {"update of another user's bid", [&] { koper->request(applyBid('u', theirs, changed)); },
         "andere gebruiker"},
        {"delete of another user's bid", [&] { koper->request(applyBid('d', theirs, {})); },
         "andere gebruiker"},
        {"bids of another user", [&] { koper->open(bids, commissionair->userId()); },
         "Geen toegang"},
        {"filter on another user",
         [&] {
             koper->open(bids, koper->userId(),
                         QStringLiteral(" bidcommissionair=%1").arg(commissionair->userId()));
         },
         "Geen toegang"},
        {"filter of another shape",
         [&] { koper->open(bids, koper->userId(), QStringLiteral("1=1")); },
         "filter wordt niet aangenomen"},
        {"unknown provider", [&] { koper->open(QStringLiteral("dmXBQ.apNothing"), {}); },
         "Onbekende provider"},
        {"userid missing", [&] { koper->open(bids, {}); }, "userid"},
        {"SQL that writes", [&] { koper->sql(QStringLiteral("DELETE FROM TBLBIDS")); }, "SELECT"},
        {"SQL on a table of the server",
         [&] { koper->sql(QStringLiteral("select * from TBLBIDS")); }, "geen object van de client"},
        {"SQL naming another user",
         [&] { koper->sql(QStringLiteral("SELECT * FROM TBLUSERS where usrid = 2")); },
         "Geen toegang"},
    };
    // A case that returns without throwing is a failure in its own right.
    for (const auto &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Net::ServerError &e) {
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).contains(QLatin1String(c.error), Qt::CaseInsensitive))
                << c.what << ": " << e.what();
        }
    }
    // None of the refused requests changed the commissionair's bids or sent him a broadcast.
    const CapturedDataset after = commissionair->open(bids, commissionair->userId());
    EXPECT_EQ(after.rows, before.rows);
    ASSERT_TRUE(roundTrip(commissionair->socket()));
    EXPECT_TRUE(commissionair->broadcasts().isEmpty());
}

TEST_F(Wire, AnApplyOfMoreChangesThanAClientSendsIsRefusedWhole)
{
    auto koper = logIn("koper");
    const QString bids = QStringLiteral("dmXBQ.apBidsFilteredKoper");
    const qint64 k = koper->userId();
    const qsizetype before = koper->open(bids, k).rows.size();
    const qint64 lot = WireTest::biddableLot(*koper);
    QCborMap apply = applyBid('i', {}, QCborArray{nullptr, lot, k, 1, 120.0, false, k, 1, 1});
    const QCborValue bid = apply.value(QStringLiteral("changes")).toArray().at(0);
    QCborArray changes;
    // 2001 copies of one valid insert. The expected text names both 2001 and 2000.
    for (int i = 0; i < 2001; ++i) // every one of them a bid that would be stored
        changes.append(bid);
    apply.insert(QStringLiteral("changes"), changes);
    try {
        koper->request(apply);
        ADD_FAILURE() << "2001 changes accepted";
    } catch (const Net::ServerError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Te veel wijzigingen in één keer: 2001, hoogstens 2000. Sla ze "
                                 "in delen op."));
    }
    // The whole request was refused, so not a single bid was stored.
    EXPECT_EQ(koper->open(bids, k).rows.size(), before);
}

TEST_F(Wire, SqlTextsAndBlobFetchAnswerTheClientsRowsOnly)
{
    auto koper = logIn("koper");
    const qint64 k = koper->userId();
    // The client's SQL Server form (TOP, WITH (NOLOCK)) is accepted over the wire, and the
    // password still comes back null.
    const CapturedDataset user = koper->sql(
        QStringLiteral("SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = %1").arg(k));
    ASSERT_EQ(user.rows.size(), 1);
    EXPECT_TRUE(user.value(0, QStringLiteral("usrpassword")).isNull());
    EXPECT_EQ(user.value(0, QStringLiteral("usrloginname")).toString(), QStringLiteral("koper"));

    // All transactions: only what is the koper's comes back.
    const CapturedDataset transactions = koper->sql(
        QStringLiteral("select * from vwTransactions with (nolock)  where (traamount > 0)"));
    // The text has no buyer condition, yet every row returned carries the koper's id.
    ASSERT_FALSE(transactions.rows.isEmpty());
    for (int r = 0; r < transactions.rows.size(); ++r)
        EXPECT_EQ(transactions.value(r, QStringLiteral("trabuyerid")).toInteger(), k);

    // No user and no filter. The loop keeps the last active newsletter it finds.
    const CapturedDataset letters =
        koper->open(QStringLiteral("dmXBQ.apNewsletter"), {}, QString());
    qint64 active = 0;
    for (int r = 0; r < letters.rows.size(); ++r) {
        if (letters.value(r, QStringLiteral("nwlactive")).toBool())
            active = letters.value(r, QStringLiteral("nwlid")).toInteger();
    }
    ASSERT_GT(active, 0);
    // A "blob" request runs a client SQL text and answers its single value.
    const QCborMap blob = koper->request(
        {{QStringLiteral("t"), QStringLiteral("blob")},
         {QStringLiteral("sql"),
          QStringLiteral("select nwlmessage from TBLNEWSLETTER where nwlid = %1").arg(active)}});
    EXPECT_TRUE(
        blob.value(QStringLiteral("value")).toString().startsWith(QLatin1String("NIEUWSBRIEF")));
}

TEST_F(Wire, DemandBroadcastsFollowTheOwnerFilter)
{
    auto commissionair = logIn("commissionair");
    auto endBuyer = logIn("eindkoper1");
    const QString demands = QStringLiteral("dmXBQ.apSupplyRequestUser");
    // Both sessions open with user 4 and the filter srquserid=4. The field list below sends names
    // only.
    commissionair->open(demands, 4, QStringLiteral("srquserid=4"));
    endBuyer->open(demands, 4, QStringLiteral("srquserid=4"));
    QCborArray fields;
    for (const char *name : {"srqid", "srquserid", "srqcultivar", "srqsize", "srqPrice"})
        fields.append(QString::fromLatin1(name));
    const auto apply = [&](qint64 owner) {
        QCborMap change{{QStringLiteral("op"), QStringLiteral("i")},
                        {QStringLiteral("old"), nullptr},
                        {QStringLiteral("new"), QCborArray{nullptr, owner, QStringLiteral("3"),
                                                           QStringLiteral("6"), 80.0}}};
        commissionair->request({{QStringLiteral("t"), QStringLiteral("apply")},
                                {QStringLiteral("provider"), demands},
                                {QStringLiteral("fields"), fields},
                                {QStringLiteral("changes"), QCborArray{change}}});
    };
    // Owner 5 fails both filters, so the row is stored without a broadcast to either session.
    apply(5); // another end buyer: stored, but not for this filter
    ASSERT_TRUE(roundTrip(commissionair->socket()));
    ASSERT_TRUE(roundTrip(endBuyer->socket()));
    EXPECT_TRUE(commissionair->broadcasts().isEmpty());
    EXPECT_TRUE(endBuyer->broadcasts().isEmpty());
    // The sender and the end buyer's own session both have the filter of this owner.
    apply(4);
    // Owner 4 matches both filters, so the sender and the end buyer each get exactly one
    // broadcast.
    for (Client *c : {commissionair.get(), endBuyer.get()}) {
        ASSERT_TRUE(QTest::qWaitFor([c] { return !c->broadcasts().isEmpty(); }, 5000));
        EXPECT_EQ(c->broadcasts().size(), 1);
    }
}

} // namespace
