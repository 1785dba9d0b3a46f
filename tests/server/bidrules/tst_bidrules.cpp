// The auction's rules on every bid write, tried as a client of one's own sends them to appserver
// over TCP: each refused with the text the client shows for that rule, nothing stored.

#include "server/bidrules/bidrulessuite.h"

namespace {

using namespace BidRulesTest;

TEST_F(BidRules, EachRuleOfANewBidIsRefusedWithItsMessageAndNothingIsStored)
{
    // A second session for the end-buyer limit case, in which commissionair2 places the bid and
    // eindkoper6 is the buyer.
    auto commissionair2 = logIn("commissionair2");
    const qint64 koper = m_koper->userId();
    const qint64 eindkoper6 = 20; // of commissionair2, a day limit of 300 euros
    // A lot carrying only the sold supply id; producer 0, 10 boxes of 100, and no sale price.
    const Lot sold{m_sold, 0, 10, 100, 0};
    // Each case holds the sending client, the row, and the expected error text. It may also hold a
    // server console command or an SQL change made directly on the database file, each done before
    // the request and undone after it.
    struct Case
    {
        const char *what;
        Client *client;
        QCborArray row;
        QString message;
        const char *console = nullptr; // a console command before, undone after
        const char *undo = nullptr;
        QString office = {}; // a change of the auction's office before, undone after
        QString officeUndo = {};
    };
    // Builds SQL that sets one field of a lot, e.g. lotSet(m_direct, "splsendtoxbq = 0") gives
    // UPDATE TBLSUPPLY SET splsendtoxbq = 0 WHERE splid = followed by the lot's id.
    const auto lotSet = [](const Lot &lot, const char *assignment) {
        return QStringLiteral("UPDATE TBLSUPPLY SET %1 WHERE splid = %2")
            .arg(QLatin1String(assignment))
            .arg(lot.id);
    };
    const auto row = [](const Lot &lot, qint64 buyer, qint64 placer, qint64 amount, double price,
                        qint64 minimum) {
        return entryRow(lot, buyer, placer, amount, price, minimum);
    };
    // Copies r and replaces one field at the position fieldAt finds.
    const auto with = [](QCborArray r, const char *field, const QCborValue &value) {
        r[fieldAt(field)] = value;
        return r;
    };
    // One box of the direct lot at 50.0 with minimum 1; the end of this test stores it, and
    // several cases change one field of it.
    const QCborArray good = row(m_direct, koper, koper, 1, 50.0, 1);
    // Amounts of 0 and of boxes + 1, and minimums of 0 and 1000000 above an amount of 1, are each
    // refused. Day limits are reached with a price of 1000000.0. 0.99, the smallest positive
    // double 5e-324, negative zero and NaN all meet the general minimum price, even though every
    // comparison with NaN is false.
    const Case cases[] = {
        {"an auction lot outside the bid entry phase", m_koper,
         row(m_auction, koper, koper, 1, 50.0, 1), PhaseNotActive, "state 2", "state 1"},
        {"an auction lot with the system off", m_koper, row(m_auction, koper, koper, 1, 50.0, 1),
         PhaseNotActive, "system off", "system on"},
        {"a lot sold days ago", m_koper, row(sold, koper, koper, 1, 50.0, 1),
         QString(Rules::LotProblem)},
        {"a lot not sent to the bid system", m_koper, good, QString(Rules::LotProblem), nullptr,
         nullptr, lotSet(m_direct, "splsendtoxbq = 0"), lotSet(m_direct, "splsendtoxbq = 1")},
        {"an auction lot confirmed meanwhile", m_koper, row(m_auction, koper, koper, 1, 50.0, 1),
         QString(Rules::LotProblem), nullptr, nullptr, lotSet(m_auction, "splIsConfirmed = 1"),
         lotSet(m_auction, "splIsConfirmed = 0")},
        {"an auction lot's sale price not met", m_koper,
         row(m_auctionWithPrice, koper, koper, 1, 1.0, 1), QString(Rules::PriceMustEqualSalePrice)},
        {"an auction lot's sale price exceeded", m_koper,
         row(m_auctionWithPrice, koper, koper, 1, m_auctionWithPrice.salePrice + 1.0, 1),
         QString(Rules::PriceMustEqualSalePrice)},
        {"no boxes wanted", m_koper, row(m_direct, koper, koper, 0, 50.0, 0), InvalidAmount},
        {"more boxes than the lot has", m_koper,
         row(m_direct, koper, koper, m_direct.boxes + 1, 50.0, 1), InvalidAmount},
        {"a minimum of 0", m_koper, row(m_direct, koper, koper, 1, 50.0, 0),
         QString(Rules::InvalidMinimum)},
        {"a minimum above the amount", m_koper, row(m_direct, koper, koper, 1, 50.0, 1000000),
         QString(Rules::MinimumAboveWanted)},
        {"the end buyer's day limit", commissionair2.get(),
         row(m_direct, eindkoper6, commissionair2->userId(), 1, 1000000.0, 1),
         QString(Rules::EndBuyerLimitExceeded)},
        {"the buyer's own day limit", m_koper,
         row(m_direct, koper, koper, m_direct.boxes, 1000000.0, 1),
         QString(Rules::OwnLimitExceeded)},
        {"a price of 0.99", m_koper, row(m_direct, koper, koper, 1, 0.99, 1), MinimumPrice},
        {"a price of 5e-324", m_koper, row(m_direct, koper, koper, 1, 5e-324, 1), MinimumPrice},
        {"a price of -0.0", m_koper, row(m_direct, koper, koper, 1, -0.0, 1), MinimumPrice},
        {"a price that is no number", m_koper,
         row(m_direct, koper, koper, 1, std::numeric_limits<double>::quiet_NaN(), 1), MinimumPrice},
        {"a bidid of its own", m_koper, with(good, "bidid", 999999),
         QStringLiteral("Een nieuw bod krijgt zijn bidid van de server")},
        {"the auction's reason", m_koper, with(good, "bidreason", QStringLiteral("OK")),
         QStringLiteral("bidreason wordt alleen door de veiling geschreven")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The buyer whose bids are counted is the row's biduserid, read through the client that
        // sends the row.
        const qint64 buyer = c.row.at(fieldAt("biduserid")).toInteger();
        const qsizetype before = bidsOf(*c.client, buyer).size();
        // Setup runs after the count, so the count reflects the state before the case.
        if (c.console)
            s_server->command(QString::fromLatin1(c.console));
        if (!c.office.isEmpty())
            Server::Database(s_server->databaseFile()).exec(c.office);
        // The error text the request raises is compared with the case's message. The undo steps
        // below still run on a mismatch, since EXPECT does not stop the test.
        EXPECT_EQ(errorOf([&] { c.client->request(applyOf(QStringLiteral("i"), nullptr, c.row)); }),
                  c.message);
        if (c.undo)
            s_server->command(QString::fromLatin1(c.undo));
        if (!c.officeUndo.isEmpty())
            Server::Database(s_server->databaseFile()).exec(c.officeUndo);
        // An unchanged count shows the refused bid was not stored.
        EXPECT_EQ(bidsOf(*c.client, buyer).size(), before);
    }
    // The same bid within the rules is stored, with the server's time.
    const double sentTime = good.at(fieldAt("bidDateTime")).taggedValue().toDouble();
    // The same bid is sent with a time of day 1000. The stored time is no earlier than sentTime
    // minus 1, so the server wrote its own time rather than the one sent.
    const qint64 id = placeBid(
        *m_koper, with(good, "bidDateTime", Net::dateTimeValue(Rtl::DateTime::fromDays(1000))));
    const QCborArray stored = storedRow(*m_koper, id);
    EXPECT_GE(stored.at(fieldAt("bidDateTime")).taggedValue().toDouble(), sentTime - 1);
}

TEST_F(BidRules, TheCommissionairPlacesAsHimselfAndOnlyForActiveLinks)
{
    auto commissionair = logIn("commissionair");
    const qint64 self = commissionair->userId();
    const qint64 endBuyer = 7; // eindkoper4
    // The placer of a new bid is the session's own user, never his end buyer.
    EXPECT_TRUE(errorOf([&] {
                    commissionair->request(
                        applyOf(QStringLiteral("i"), nullptr,
                                entryRow(m_direct, endBuyer, endBuyer, 1, 50.0, 1)));
                }).contains(QLatin1String("bidcommissionair")));
    // With himself as placer, the same bid is stored and gets a positive bidid.
    const qint64 placed = placeBid(*commissionair, entryRow(m_direct, endBuyer, self, 1, 50.0, 1));
    ASSERT_GT(placed, 0);
    const QCborArray stored = storedRow(*commissionair, placed);
    // The end buyer's own demands reach the commissionair's demand overview while the link holds.
    auto eindkoper = logIn("eindkoper4");
    // Opened for the end buyer so that his demand changes can reach this session as broadcasts.
    commissionair->open(QStringLiteral("dmXBQ.apSupplyRequestUser"), endBuyer,
                        QStringLiteral("srquserid=%1").arg(endBuyer));
    // Clears the commissionair's broadcasts, has the end buyer insert a demand row, and returns
    // how many broadcasts arrived: 1 while the link is active, 0 after it is turned off.
    const auto demandOfEndBuyer = [&] {
        commissionair->broadcasts().clear();
        eindkoper->request(
            {{Net::Key::Type, Net::Msg::Apply},
             {Net::Key::Provider, QStringLiteral("dmXBQ.apSupplyRequestUser")},
             {Net::Key::Fields, QCborArray{QStringLiteral("srqid"), QStringLiteral("srquserid"),
                                           QStringLiteral("srqcultivar"), QStringLiteral("srqsex"),
                                           QStringLiteral("srqsize"), QStringLiteral("srqPrice"),
                                           QStringLiteral("srqLocation")}},
             {Net::Key::Changes,
              QCborArray{QCborMap{
                  {Net::Key::Op, QStringLiteral("i")},
                  {Net::Key::Old, QCborValue(nullptr)},
                  {Net::Key::New, QCborArray{QCborValue(nullptr), endBuyer, QStringLiteral("3"),
                                             QStringLiteral("1"), QStringLiteral("6"), 120.0,
                                             QStringLiteral("LOSWAL")}}}}}});
        // What the server sent before its answer to a later request of his has then arrived.
        EXPECT_TRUE(roundTrip(commissionair->socket()));
        return commissionair->broadcasts().size();
    };
    EXPECT_EQ(demandOfEndBuyer(), 1);

    // The link made inactive by the auction's office, while the session stays logged in.
    {
        // The change goes directly to the database file, as the office would make it, not through
        // any session.
        Server::Database office(s_server->databaseFile());
        office.exec(
            QStringLiteral("UPDATE TBLSUBNUMBERS SET snractive = 0 WHERE snruserid = %1 AND "
                           "snrenduserid = %2")
                .arg(self)
                .arg(endBuyer));
    }
    // His next requests neither read nor write for that end buyer.
    EXPECT_TRUE(errorOf([&] {
                    commissionair->request(applyOf(QStringLiteral("i"), nullptr,
                                                   entryRow(m_direct, endBuyer, self, 1, 50.0, 1)));
                }).contains(QLatin1String("biduserid")));
    EXPECT_FALSE(errorOf([&] {
                     commissionair->request(applyOf(QStringLiteral("u"), stored, [&] {
                         QCborArray r = stored;
                         r[fieldAt("bidamount")] = 2;
                         return r;
                     }()));
                 }).isEmpty());
    EXPECT_FALSE(errorOf([&] { bidsOf(*commissionair, endBuyer); }).isEmpty());
    EXPECT_FALSE(
        errorOf([&] {
            commissionair->sql(
                QStringLiteral("SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = %1")
                    .arg(endBuyer));
        }).isEmpty());
    // His own bids still open, but they hold none of the end buyer's.
    const CapturedDataset own = commissionair->open(Bids, self);
    for (int r = 0; r < own.rows.size(); ++r)
        EXPECT_NE(own.value(r, QStringLiteral("biduserid")).toInteger(), endBuyer);
    EXPECT_EQ(demandOfEndBuyer(), 0);
    // The end buyer himself still finds his bid as it was.
    EXPECT_EQ(storedRow(*eindkoper, placed), stored);
    {
        Server::Database office(s_server->databaseFile());
        office.exec(
            QStringLiteral("UPDATE TBLSUBNUMBERS SET snractive = 1 WHERE snruserid = %1 AND "
                           "snrenduserid = %2")
                .arg(self)
                .arg(endBuyer));
    }
    // With the link active again, the commissionair reads the bid unchanged.
    EXPECT_EQ(storedRow(*commissionair, placed), stored);
}

TEST_F(BidRules, WhatTheAuctionDecidedOrWritesStaysAndAChangeMeanwhileIsNotOverwritten)
{
    const qint64 koper = m_koper->userId();
    // koper's own bids of the demo: one refused with the auction's reason, one not accepted.
    qint64 refused = 0;
    qint64 notAccepted = 0;
    const CapturedDataset bids = m_koper->open(Bids, koper);
    for (int r = 0; r < bids.rows.size(); ++r) {
        const qint64 active = bids.value(r, QStringLiteral("bidactive")).toInteger();
        if (active == Rules::BidFirstReasonCode && !refused)
            refused = bids.value(r, QStringLiteral("bidid")).toInteger();
        if (active == Rules::BidNotAccepted && !notAccepted)
            notAccepted = bids.value(r, QStringLiteral("bidid")).toInteger();
    }
    ASSERT_TRUE(refused && notAccepted);
    // Three bids of koper's own: one left unsent, one at exactly the sale price, and one made
    // definitive by setting bidsendtoxbq.
    const qint64 unsent = placeBid(*m_koper, entryRow(m_direct, koper, koper, 2, 50.0, 1));
    const double salePrice = m_auctionWithPrice.salePrice;
    const qint64 atSalePrice =
        placeBid(*m_koper, entryRow(m_auctionWithPrice, koper, koper, 1, salePrice, 1));
    const qint64 sent = placeBid(*m_koper, entryRow(m_direct, koper, koper, 2, 50.0, 1));
    {
        const QCborArray old = storedRow(*m_koper, sent);
        QCborArray now = old;
        // Setting bidsendtoxbq through an update makes this bid definitive for the cases below.
        now[fieldAt("bidsendtoxbq")] = true;
        m_koper->request(applyOf(QStringLiteral("u"), old, now));
    }
    const QString decided = Rules::DecidedByAuction;
    const QString definitive = Rules::AlreadySent;
    struct Case
    {
        const char *what;
        qint64 bid;
        const char *field; // nullptr: a deletion
        QCborValue value;
        QString message;
    };
    // Lowering a definitive bid's price is refused with Rules::MinimumValue followed by its
    // current price, 50.
    const Case cases[] = {
        {"a refused bid revived", refused, "bidactive", 1, decided},
        {"a not accepted bid changed", notAccepted, "bidprice", 500.0, decided},
        {"a refused bid deleted", refused, nullptr, {}, decided},
        {"the sent flag taken back", sent, "bidsendtoxbq", false, definitive},
        {"a definitive bid's amount", sent, "bidamount", 1, definitive},
        {"a definitive bid deleted", sent, nullptr, {}, definitive},
        {"a definitive bid's price lowered", sent, "bidprice", 40.0,
         Rules::MinimumValue + QStringLiteral("50")},
        {"a sale price bid raised", atSalePrice, "bidprice", salePrice + 1.0,
         QString(Rules::NoPriceChangeWithSalePrice)},
        {"the auction's reason", unsent, "bidreason", QStringLiteral("OK"),
         QStringLiteral("bidreason wordt alleen door de veiling geschreven")},
        {"the bid's time", unsent, "bidDateTime", Net::dateTimeValue(Rtl::DateTime::fromDays(1000)),
         QStringLiteral("bidDateTime wordt alleen door de veiling geschreven")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QCborArray old = storedRow(*m_koper, c.bid);
        QCborArray now = old;
        // A null field sends a deletion with the stored row as old; otherwise it sends an update
        // of that one field.
        if (c.field)
            now[fieldAt(c.field)] = c.value;
        EXPECT_EQ(errorOf([&] {
                      m_koper->request(c.field ? applyOf(QStringLiteral("u"), old, now)
                                               : applyOf(QStringLiteral("d"), old, nullptr));
                  }),
                  c.message);
        // The stored row is compared whole, so no field of a refused change may have reached the
        // database.
        EXPECT_EQ(storedRow(*m_koper, c.bid), old);
    }
    // A definitive bid's price may still go up.
    {
        const QCborArray old = storedRow(*m_koper, sent);
        QCborArray now = old;
        // Raising the definitive bid from 50 to 55 passes with no error.
        now[fieldAt("bidprice")] = 55.0;
        EXPECT_TRUE(
            errorOf([&] { m_koper->request(applyOf(QStringLiteral("u"), old, now)); }).isEmpty());
    }

    // Two clients of one buyer (the second one's old row is the row as both read it): the later
    // change of the same row is refused, not stored over the earlier one, and nothing of its
    // apply is kept.
    Client *second = m_koper;
    const QCborArray read = storedRow(*m_koper, unsent);
    QCborArray first = read;
    first[fieldAt("bidamount")] = 3;
    // The amount change to 3 is stored, so read no longer matches the stored row.
    m_koper->request(applyOf(QStringLiteral("u"), read, first));
    const QCborArray afterFirst = storedRow(*m_koper, unsent);
    QCborArray late = read;
    late[fieldAt("bidprice")] = 60.0;
    const qsizetype count = bidsOf(*m_koper, koper).size();
    // One apply holding a new bid and a stale update. The stale change refuses the whole apply,
    // and the count check below shows the insert was not kept either.
    const QCborMap both = applyOf(QCborArray{
        changeOf(QStringLiteral("i"), nullptr, entryRow(m_direct, koper, koper, 1, 50.0, 1)),
        changeOf(QStringLiteral("u"), read, late)});
    EXPECT_EQ(errorOf([&] { second->request(both); }), QString(Rules::BidChangedMeanwhile));
    // A deletion with the stale old row is refused the same way.
    EXPECT_EQ(errorOf([&] { second->request(applyOf(QStringLiteral("d"), read, nullptr)); }),
              QString(Rules::BidChangedMeanwhile));
    EXPECT_EQ(storedRow(*m_koper, unsent), afterFirst);
    EXPECT_EQ(bidsOf(*m_koper, koper).size(), count);
}

TEST_F(BidRules, TheBidsOfOneApplyCountTogetherForTheDayLimit)
{
    const qint64 koper = m_koper->userId();
    Server::Database office(s_server->databaseFile());
    // Reads koper's usrdaylimit directly from the database.
    const auto limitOf = [&] {
        Server::Statement st(
            office.handle(),
            QStringLiteral("SELECT usrdaylimit FROM TBLUSERS WHERE usrid = %1").arg(koper));
        st.step();
        return st.columnFloat(0);
    };
    const double ownLimit = limitOf();
    // Writes the limit with no decimals.
    const auto setLimit = [&](double euros) {
        office.exec(QStringLiteral("UPDATE TBLUSERS SET usrdaylimit = %1 WHERE usrid = %2")
                        .arg(euros, 0, 'f', 0)
                        .arg(koper));
    };
    // The original limit is written back when the test ends, also when an assertion stops it.
    const auto restore = qScopeGuard([&] { setLimit(ownLimit); });
    // Room for 100 euros more than spCheckBuyerLimit counts now.
    const std::optional<Providers::BuyerLimit> now =
        Providers::buyerLimit(office.handle(), koper, today());
    ASSERT_TRUE(now);
    // ceil keeps the limit whole, so writing it with no decimals cannot round it below current +
    // 100; e.g. current 812.40 gives a limit of 913.
    setLimit(std::ceil(now->current) + 100);
    // A bid of one box worth `euros`.
    const auto worth = [&](double euros) {
        // The price that makes one box cost euros as price × content / 1000; e.g. content 100 and
        // 60 euros give a price of 600.
        return entryRow(m_direct, koper, koper, 1, euros * 1000.0 / double(m_direct.content), 1);
    };
    const auto insert = [&](double euros) {
        return changeOf(QStringLiteral("i"), nullptr, worth(euros));
    };

    // Each under the limit, together over it: refused, neither stored.
    const qsizetype count = bidsOf(*m_koper, koper).size();
    // 60 + 60 = 120 exceeds the 100 of room, although each 60 fits alone.
    EXPECT_EQ(errorOf([&] {
                  m_koper->request(applyOf(QCborArray{insert(60), insert(60)}));
              }),
              QString(Rules::OwnLimitExceeded));
    EXPECT_EQ(bidsOf(*m_koper, koper).size(), count);
    // A single 60 bid fits and leaves 40 of room.
    const qint64 first = placeBid(*m_koper, worth(60));
    ASSERT_GT(first, 0);
    // What a change lowers or deletes makes room for the later changes of its apply.
    const QCborArray stored = storedRow(*m_koper, first);
    QCborArray lowered = stored;
    lowered[fieldAt("bidprice")] = worth(10).at(fieldAt("bidprice"));
    // Starting from 60 used: +20 gives 80, lowering the bid from 60 to 10 gives 30, and +45 gives
    // 75, within 100. Without the lowering counted, the 45 would reach 125.
    EXPECT_EQ(errorOf([&] {
                  m_koper->request(applyOf(QCborArray{
                      insert(20), changeOf(QStringLiteral("u"), stored, lowered), insert(45)}));
              }),
              QString());
    // Starting from 75 used: +5 gives 80, deleting the 10 bid gives 70, and +25 gives 95. Without
    // the deletion it would be 105.
    EXPECT_EQ(errorOf([&] {
                  m_koper->request(applyOf(QCborArray{
                      insert(5), changeOf(QStringLiteral("d"), storedRow(*m_koper, first), nullptr),
                      insert(25)}));
              }),
              QString());
    // One bid placed, two and then two more inserted, one deleted: four more than at the start.
    EXPECT_EQ(bidsOf(*m_koper, koper).size(), count + 4);
}

} // namespace
