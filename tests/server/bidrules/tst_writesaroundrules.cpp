// Writes that a client of one's own could send around the rules the client keeps: a bid moved to
// another lot, a Select lot's price, a state or a level the client never writes, a demand changed
// meanwhile or sent without its old row; the broadcasts of a link that ended, and what one user may
// write in a day.

#include "server/bidrules/bidrulessuite.h"

namespace {

using namespace BidRulesTest;

// A lot of today's or tomorrow's catalogue, as the database holds it, that meets `condition`
// (SQL on TBLSUPPLY) and is not `other`; 0 when there is none.
qint64 lotWhere(const QString &databaseFile, const QString &condition, qint64 other = 0)
{
    // Reads the database file itself rather than going through a client, so the lot is chosen by
    // its stored columns.
    Server::Database office(databaseFile);
    // ?1 is today's day number. The CAST drops the fraction of splselldate, so any time today or
    // tomorrow matches. `condition` is pasted in as SQL text, and ORDER BY splid LIMIT 1 picks the
    // same lot each run on the same data.
    Server::Statement st(office.handle(),
                         QStringLiteral("SELECT splid FROM TBLSUPPLY WHERE CAST(splselldate AS "
                                        "INTEGER) IN (?1, ?1 + 1) AND splid <> ?2 AND (%1)"
                                        " ORDER BY splid LIMIT 1")
                             .arg(condition));
    st.bindFloat(1, today());
    // With the default of 0, the `splid <> ?2` test excludes no lot unless a lot has id 0.
    st.bindInteger(2, other);
    // step() finds no row when nothing matches, and the 0 returned then is what the callers'
    // ASSERT_GT rejects.
    return st.step() ? st.columnInteger(0) : 0;
}

// Places one bid on m_direct, then sends updates that only change its lot. Every one must be
// refused with BidMoved and leave the stored row as it was, whether or not the target lot could
// have taken the bid.
TEST_F(BidRules, AnUpdateThatMovesABidToAnotherLotIsRefusedWhateverTheLot)
{
    const qint64 koper = m_koper->userId();
    // The bid asks for all of m_direct's boxes, so a lot with fewer boxes than m_direct cannot
    // hold it.
    const qint64 bid =
        placeBid(*m_koper, entryRow(m_direct, koper, koper, m_direct.boxes, 50.0, 1));
    ASSERT_GT(bid, 0);
    const QString file = s_server->databaseFile();
    // An open lot here has an amount left and is sent to the bid system; the last two cases add
    // their own conditions to this one.
    const QString open = QStringLiteral("spltotalamount > 0 AND splsendtoxbq = 1");
    struct Case
    {
        const char *what;
        qint64 lot;
        std::optional<double> price = std::nullopt; // written with the move; none: kept
    };
    // All lots are looked up before the loop. The last case passes m_direct.id as `other`, so the
    // "move" really goes to a different lot.
    const Case cases[] = {
        {"a lot not sent to the bid system", lotWhere(file, QStringLiteral("splsendtoxbq = 0"))},
        {"a confirmed auction lot",
         lotWhere(file, QStringLiteral("splauction = 1 AND splIsConfirmed = 1"))},
        {"an auction lot with a sale price, at 10.00", m_auctionWithPrice.id, 10.0},
        {"a lot with fewer boxes than the bid wants",
         lotWhere(file, open + QStringLiteral(" AND splboxes < %1").arg(m_direct.boxes))},
        {"an open direct lot that would take the bid",
         lotWhere(file, open + QStringLiteral(" AND splauction = 0 AND IFNULL(splIsSelect, 0) = 0"),
                  m_direct.id)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An ASSERT inside the loop stops the whole test at the first lot the catalogue lacks.
        ASSERT_GT(c.lot, 0) << "no such lot in the demo catalogue";
        // The update must carry the row as stored as its old row; it is read again each pass.
        const QCborArray old = storedRow(*m_koper, bid);
        QCborArray moved = old;
        moved[fieldAt("bidsupplyid")] = c.lot;
        if (c.price)
            moved[fieldAt("bidprice")] = *c.price;
        // An update change carries the old row and the new one; errorOf yields the refusal text,
        // or an empty string when the request succeeds.
        EXPECT_EQ(errorOf([&] { m_koper->request(applyOf(QStringLiteral("u"), old, moved)); }),
                  QString(Rules::BidMoved));
        EXPECT_EQ(storedRow(*m_koper, bid), old);
    }
}

// A bid on a Select lot must be placed at exactly the lot's sale price, and a negative price is
// refused on every kind of lot. Afterwards the placed Select bid may be raised but not lowered
// below the minimum.
TEST_F(BidRules, ASelectLotTakesItsSalePriceAndNoPriceIsNegative)
{
    const qint64 koper = m_koper->userId();
    Lot select;
    {
        Server::Database office(s_server->databaseFile());
        // splsaleprice > 0 gives a real sale price, so the cases a cent under it and 500 above it
        // are still distinct prices.
        Server::Statement st(
            office.handle(),
            QStringLiteral("SELECT splid, splproducerid, splboxes, splboxcontent, splsaleprice"
                           " FROM TBLSUPPLY WHERE CAST(splselldate AS INTEGER) IN (?1, ?1 + 1)"
                           " AND splIsSelect = 1 AND splauction = 0 AND splsendtoxbq = 1"
                           " AND spltotalamount > 0 AND splsaleprice > 0 ORDER BY splid LIMIT 1"));
        st.bindFloat(1, today());
        ASSERT_TRUE(st.step()) << "no Select lot in the demo catalogue";
        // The Lot is filled in the query's column order: id, producer, boxes, box content, sale
        // price.
        select = Lot{st.columnInteger(0), st.columnInteger(1), st.columnInteger(2),
                     st.columnInteger(3), st.columnFloat(4)};
    }
    const auto bidAt = [&](const Lot &lot, double price) {
        // One box, with the buyer standing as both bidder and commissionair.
        return entryRow(lot, koper, koper, 1, price, 1);
    };
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *what;
        QCborArray row;
        // An empty message means any non-empty error passes, since only the refusal itself is
        // checked.
        QString message; // empty: any refusal
    };
    const QString mustEqual = Rules::PriceMustEqualSalePrice;
    // 5e-324 is the smallest positive double, which is positive yet not equal to the sale price;
    // -5e-324 is the smallest negative one.
    const Case cases[] = {
        {"a Select lot at 0.00", bidAt(select, 0.0), mustEqual},
        {"a Select lot at 5e-324", bidAt(select, 5e-324), mustEqual},
        {"a Select lot at 500 above its sale price", bidAt(select, select.salePrice + 500),
         mustEqual},
        {"a Select lot a cent under its sale price", bidAt(select, select.salePrice - 0.01),
         mustEqual},
        {"a Select lot at -1", bidAt(select, -1.0), {}},
        {"a Select lot at -5e-324", bidAt(select, -5e-324), {}},
        {"a Select lot at minus infinity", bidAt(select, -inf), {}},
        {"a direct lot at -1", bidAt(m_direct, -1.0), {}},
        {"a direct lot at minus infinity", bidAt(m_direct, -inf), {}},
        {"an auction lot at -1", bidAt(m_auction, -1.0), {}},
        {"an auction lot with a sale price at minus its sale price",
         bidAt(m_auctionWithPrice, -m_auctionWithPrice.salePrice),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The count before and after shows that a refused insert stored nothing.
        const qsizetype before = bidsOf(*m_koper, koper).size();
        const QString error =
            errorOf([&] { m_koper->request(applyOf(QStringLiteral("i"), nullptr, c.row)); });
        if (c.message.isEmpty())
            EXPECT_FALSE(error.isEmpty());
        else
            EXPECT_EQ(error, c.message);
        EXPECT_EQ(bidsOf(*m_koper, koper).size(), before);
    }
    // At its sale price the bid is placed; the bids overview may then raise it.
    const qint64 placed = placeBid(*m_koper, bidAt(select, select.salePrice));
    ASSERT_GT(placed, 0);
    const QCborArray old = storedRow(*m_koper, placed);
    QCborArray raised = old;
    raised[fieldAt("bidprice")] = select.salePrice + 10;
    // Raising by 10 is accepted, so the equal-price rule shown here applies to the insert only.
    EXPECT_EQ(errorOf([&] { m_koper->request(applyOf(QStringLiteral("u"), old, raised)); }),
              QString());
    // The row is read again because the old row must now hold the raised price.
    QCborArray lowered = storedRow(*m_koper, placed);
    const QCborArray stored = lowered;
    // 0.5 is refused with MinimumPrice, not with the Select-lot message.
    lowered[fieldAt("bidprice")] = 0.5;
    EXPECT_EQ(errorOf([&] { m_koper->request(applyOf(QStringLiteral("u"), stored, lowered)); }),
              MinimumPrice);

    // A demand's prices are not negative either.
    const QString demands = QStringLiteral("dmXBQ.apSupplyRequestUser");
    const auto demandCount = [&] { return m_koper->open(demands, koper).rows.size(); };
    // Each price field is tried alone as the fourth field, set to -1.0, in an insert of four
    // fields.
    for (const char *field : {"srqPrice", "srqPriceSupplier"}) {
        SCOPED_TRACE(field);
        const qsizetype before = demandCount();
        EXPECT_FALSE(
            errorOf([&] {
                // The apply is built by hand with the same keys that demandApply uses, but with a
                // shorter field list.
                m_koper->request(
                    {{Net::Key::Type, Net::Msg::Apply},
                     {Net::Key::Provider, demands},
                     {Net::Key::Fields,
                      QCborArray{QStringLiteral("srqid"), QStringLiteral("srquserid"),
                                 QStringLiteral("srqcultivar"), QString::fromLatin1(field)}},
                     {Net::Key::Changes,
                      QCborArray{changeOf(
                          QStringLiteral("i"), nullptr,
                          QCborArray{QCborValue(nullptr), koper, QStringLiteral("3"), -1.0})}}});
            }).isEmpty());
        EXPECT_EQ(demandCount(), before);
    }
}

// A bid whose bidactive is written as null is refused with a message naming that field. A
// subscriber is refused with NoRights both when inserting a bid and when calling the procedure.
TEST_F(BidRules, ANullStateAndASubscribersBidsAreRefused)
{
    const qint64 koper = m_koper->userId();
    const qint64 bid = placeBid(*m_koper, entryRow(m_direct, koper, koper, 1, 50.0, 1));
    ASSERT_GT(bid, 0);
    const QCborArray old = storedRow(*m_koper, bid);
    QCborArray cleared = old;
    cleared[fieldAt("bidactive")] = QCborValue(nullptr);
    EXPECT_TRUE(errorOf([&] {
                    m_koper->request(applyOf(QStringLiteral("u"), old, cleared));
                }).contains(QLatin1String("bidactive")));
    EXPECT_EQ(storedRow(*m_koper, bid), old);

    // A subscriber may look, not bid: not through an apply, nor through the either-or link.
    auto abonnee = logIn("abonnee");
    const qint64 self = abonnee->userId();
    EXPECT_EQ(errorOf([&] {
                  abonnee->request(applyOf(QStringLiteral("i"), nullptr,
                                           entryRow(m_direct, self, self, 1, 50.0, 1)));
              }),
              QString(Rules::NoRights));
    EXPECT_TRUE(bidsOf(*abonnee, self).isEmpty());
    // The procedure gets the auction lot and the koper's bid; the subscriber is refused before
    // anything of that bid changes.
    Net::ParamList params;
    params.add(QStringLiteral("@SupplyID"), Net::DataType::Integer).setInteger(m_auction.id);
    params.add(QStringLiteral("@BidID"), Net::DataType::Integer).setInteger(bid);
    EXPECT_EQ(errorOf([&] {
                  abonnee->request({{Net::Key::Type, Net::Msg::Exec},
                                    {Net::Key::Procedure, QStringLiteral("spUpdateBidIfIfSupply")},
                                    {Net::Key::Params, params.toCbor()}});
              }),
              QString(Rules::NoRights));
    // The koper's bid is unchanged after both refused requests.
    EXPECT_EQ(storedRow(*m_koper, bid), old);
}

// The demand fields the demand entry writes, srqid first.
QCborMap demandApply(const QCborArray &changes)
{
    // Index 5 of a row in these fields is srqPrice and index 6 is srqLocation, which is how the
    // tests below address them.
    return {{Net::Key::Type, Net::Msg::Apply},
            {Net::Key::Provider, QStringLiteral("dmXBQ.apSupplyRequestUser")},
            {Net::Key::Fields, QCborArray{QStringLiteral("srqid"), QStringLiteral("srquserid"),
                                          QStringLiteral("srqcultivar"), QStringLiteral("srqsex"),
                                          QStringLiteral("srqsize"), QStringLiteral("srqPrice"),
                                          QStringLiteral("srqLocation")}},
            {Net::Key::Changes, changes}};
}

// The demand as stored, in demandApply's fields; empty when there is none.
QCborArray storedDemand(Client &client, qint64 id)
{
    // Opens the demands of the client's own user and scans them for the id.
    const CapturedDataset demands =
        client.open(QStringLiteral("dmXBQ.apSupplyRequestUser"), client.userId());
    for (int r = 0; r < demands.rows.size(); ++r) {
        if (demands.value(r, QStringLiteral("srqid")).toInteger() != id)
            continue;
        QCborArray row;
        for (const char *name :
             {"srqid", "srquserid", "srqcultivar", "srqsex", "srqsize", "srqPrice", "srqLocation"})
            row.append(demands.value(r, QString::fromLatin1(name)));
        return row;
    }
    return {};
}

TEST_F(BidRules, ADemandChangedMeanwhileAndChangesWithoutTheirOldRowAreRefused)
{
    // Two clients of the buyer who may log in twice.
    auto first = logIn("koperdubbel");
    // Two sessions of one user, so one can change a demand the other has already read.
    auto second = logIn("koperdubbel");
    const qint64 buyer = first->userId();
    const QCborMap placed = first->request(demandApply(QCborArray{
        changeOf(QStringLiteral("i"), nullptr,
                 QCborArray{QCborValue(nullptr), buyer, QStringLiteral("3"), QStringLiteral("1"),
                            QStringLiteral("6"), 120.0, QStringLiteral("LOSWAL")})}));
    // The first column of the reply's first row is the srqid that the server gave in place of the
    // null.
    const qint64 demand = placed.value(Net::Key::Rows).toArray().at(0).toArray().at(0).toInteger();
    ASSERT_GT(demand, 0);
    const QCborArray read = storedDemand(*first, demand);
    ASSERT_FALSE(read.isEmpty());

    // The second client changes the price; the first saves its own change from what it read.
    QCborArray bySecond = read;
    // srqPrice goes from 120 to 130.
    bySecond[5] = 130.0;
    // The second client's old row still matches the stored one, so this update goes through; its
    // result is taken from afterSecond.
    second->request(demandApply(QCborArray{changeOf(QStringLiteral("u"), read, bySecond)}));
    const QCborArray afterSecond = storedDemand(*first, demand);
    QCborArray byFirst = read;
    // The first client changes only the location, but its old row still has price 120 while 130 is
    // stored.
    byFirst[6] = QStringLiteral("LISSE");
    EXPECT_EQ(errorOf([&] {
                  first->request(
                      demandApply(QCborArray{changeOf(QStringLiteral("u"), read, byFirst)}));
              }),
              QString(Rules::DemandChangedMeanwhile));
    // A delete carrying the stale row is refused the same way.
    EXPECT_EQ(errorOf([&] {
                  first->request(
                      demandApply(QCborArray{changeOf(QStringLiteral("d"), read, nullptr)}));
              }),
              QString(Rules::DemandChangedMeanwhile));
    EXPECT_EQ(storedDemand(*first, demand), afterSecond);

    // An update or a delete without the row as it was read, of a demand or a bid.
    const qint64 koper = m_koper->userId();
    const qint64 bid = placeBid(*m_koper, entryRow(m_direct, koper, koper, 1, 50.0, 1));
    const QCborArray bidRow = storedRow(*m_koper, bid);
    QCborArray bidChanged = bidRow;
    // bidamount goes from 1 to 2.
    bidChanged[fieldAt("bidamount")] = 2;
    QCborArray demandChanged = afterSecond;
    // Built from the current row, so only the missing old row can explain the refusal.
    demandChanged[5] = 140.0;
    struct Case
    {
        const char *what;
        Client *client;
        QCborMap apply;
    };
    // A null old row, an empty one, and a delete that passes the row only as the new row must all
    // be refused alike.
    const Case cases[] = {
        {"a bid's update", m_koper, applyOf(QStringLiteral("u"), nullptr, bidChanged)},
        {"a bid's update with an empty old row", m_koper,
         applyOf(QStringLiteral("u"), QCborArray(), bidChanged)},
        {"a bid's deletion", m_koper, applyOf(QStringLiteral("d"), nullptr, bidRow)},
        {"a demand's update", first.get(),
         demandApply(QCborArray{changeOf(QStringLiteral("u"), nullptr, demandChanged)})},
        {"a demand's deletion", first.get(),
         demandApply(QCborArray{changeOf(QStringLiteral("d"), nullptr, afterSecond)})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { c.client->request(c.apply); }), QString(Rules::OldRowMissing));
    }
    // Neither the bid nor the demand changed under the refused requests.
    EXPECT_EQ(storedRow(*m_koper, bid), bidRow);
    EXPECT_EQ(storedDemand(*first, demand), afterSecond);
}

// While the link between commissionair and end buyer is active, his new demand is broadcast to the
// commissionair's session. After the link is set inactive in the database, the next demand no
// longer reaches it.
TEST_F(BidRules, ALinkThatEndedStopsTheEndBuyersRowsToASessionThatSentNothingSince)
{
    auto commissionair = logIn("commissionair");
    auto eindkoper = logIn("eindkoper4");
    const qint64 endBuyer = eindkoper->userId();
    const QString demands = QStringLiteral("dmXBQ.apSupplyRequestUser");
    const QString filter = QStringLiteral("srquserid=%1").arg(endBuyer);
    // Both sessions open the end buyer's demands with the same filter; the broadcasts waited for
    // below follow these opens.
    commissionair->open(demands, endBuyer, filter);
    eindkoper->open(demands, endBuyer, filter);
    const QCborMap demand = demandApply(QCborArray{
        changeOf(QStringLiteral("i"), nullptr,
                 QCborArray{QCborValue(nullptr), endBuyer, QStringLiteral("3"), QStringLiteral("1"),
                            QStringLiteral("6"), 120.0, QStringLiteral("LOSWAL")})});
    // The end buyer's own session hears of his demand; what went to the commissionair before it
    // has then arrived once a request of his is answered.
    const auto reachesCommissionair = [&] {
        // Cleared first so that only this demand's broadcasts count. Each call inserts a further
        // demand.
        commissionair->broadcasts().clear();
        eindkoper->broadcasts().clear();
        eindkoper->request(demand);
        // Waits up to 5000 ms for the end buyer's own broadcast.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !eindkoper->broadcasts().isEmpty(); }, 5000));
        // The answer to a request on the commissionair's socket comes after anything sent to it
        // before, so a broadcast would be there by now.
        EXPECT_TRUE(roundTrip(commissionair->socket()));
        return !commissionair->broadcasts().isEmpty();
    };
    EXPECT_TRUE(reachesCommissionair());

    // The link is changed in the database directly, not through a client.
    Server::Database office(s_server->databaseFile());
    const auto setLink = [&](int active) {
        // snractive of the one row linking this commissionair to this end buyer.
        office.exec(QStringLiteral("UPDATE TBLSUBNUMBERS SET snractive = %1 WHERE snruserid = %2 "
                                   "AND snrenduserid = %3")
                        .arg(active)
                        .arg(commissionair->userId())
                        .arg(endBuyer));
    };
    setLink(0);
    // Sets the link back to 1 when the test leaves this scope, so later tests in the suite find it
    // active.
    const auto restore = qScopeGuard([&] { setLink(1); });
    // The commissionair sends nothing between the link's end and the demand.
    EXPECT_FALSE(reachesCommissionair());
}

// What one user may write in a day, with a bound small enough to reach.
class WriteTotals : public WireTest::Suite
{
protected:
    // Starts the server for this suite with a bound of 3 new bids per user per day.
    static void SetUpTestSuite()
    {
        startServer({QStringLiteral("--bids-per-day"), QStringLiteral("3")});
    }
};

// Each apply either stores all its new bids or none. One that would go past the bound is refused
// whole, with a message stating the bound.
TEST_F(WriteTotals, NewBidsPastTheDaysBoundAreRefusedWholeWithTheBound)
{
    auto buyer = logIn("koperdubbel");
    const qint64 self = buyer->userId();
    const qint64 lot = WireTest::biddableLot(*buyer);
    // bidid is null for an insert; the values follow `fields` below in order.
    QCborArray row{QCborValue(nullptr), lot, self, 1, 1, 50.0, false, self, 1};
    QCborArray fields;
    for (const char *name : {"bidid", "bidsupplyid", "biduserid", "bidamount", "bidminamount",
                             "bidprice", "bidsendtoxbq", "bidcommissionair", "bidactive"})
        fields.append(QString::fromLatin1(name));
    // Puts `count` identical inserts into one apply.
    const auto insert = [&](int count) {
        QCborArray changes;
        for (int i = 0; i < count; ++i)
            changes.append(changeOf(QStringLiteral("i"), nullptr, row));
        return errorOf([&] {
            buyer->request({{Net::Key::Type, Net::Msg::Apply},
                            {Net::Key::Provider, Bids},
                            {Net::Key::Fields, fields},
                            {Net::Key::Changes, changes}});
        });
    };
    const auto stored = [&] { return buyer->open(Bids, self).rows.size(); };
    // Counts the bids already stored; the bound applies only to the new bids of the day.
    const qsizetype before = stored();
    // Two new bids stay within 3.
    EXPECT_EQ(insert(2), QString());
    const QString past = QStringLiteral(
        "Te veel nieuwe biedingen vandaag: hoogstens 3 per gebruiker per dag. Er is niets "
        "opgeslagen.");
    // Two more would make 4, so neither is stored, as the count shows.
    EXPECT_EQ(insert(2), past) << "the apply that passes the bound is refused whole";
    EXPECT_EQ(stored(), before + 2);
    // One more makes exactly 3, which is allowed.
    EXPECT_EQ(insert(1), QString());
    // A fourth bid, even alone, is refused.
    EXPECT_EQ(insert(1), past);
    EXPECT_EQ(stored(), before + 3);
}

} // namespace
