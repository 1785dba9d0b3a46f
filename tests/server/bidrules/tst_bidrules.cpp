// The auction's rules on every bid write, tried as a client of one's own sends them to appserver
// over TCP: each refused with the text the client shows for that rule, nothing stored.

#include "server/wireclient.h"
#include "support/roundtrip.h"

#include "core/database.h"
#include "platform/net/messages.h"
#include "platform/rtl/datetime.h"
#include "providers/bidrules.h"
#include "rules/bidstates.h"
#include "rules/ruletexts.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using WireTest::Client;
using WireTest::errorOf;

const QString Bids = QStringLiteral("dmXBQ.apBidsFilteredKoper");
const QString Lots = QStringLiteral("dmXBQ.apSupplyFilteredKoper");

// The fields the bid entry writes, bidid first, in its order; bidreason as the auction's.
const char *const entryFields[] = {"bidid",
                                   "bidsupplyid",
                                   "bidproducerid",
                                   "biduserid",
                                   "bidamount",
                                   "bidprice",
                                   "bidifif",
                                   "bidminamount",
                                   "biddeliveryaddress",
                                   "biddeliverypostcode",
                                   "biddeliverycity",
                                   "biddeliverytelnumber",
                                   "bidprefered",
                                   "bidsendtoxbq",
                                   "bidcommissionair",
                                   "bidactive",
                                   "bidDateTime",
                                   "bidRest",
                                   "bidreason"};

int fieldAt(const char *name)
{
    for (int i = 0; i < int(std::size(entryFields)); ++i) {
        if (qstrcmp(entryFields[i], name) == 0)
            return i;
    }
    return -1;
}

QCborMap changeOf(const QString &op, const QCborValue &oldRow, const QCborValue &newRow)
{
    return {{Net::Key::Op, op}, {Net::Key::Old, oldRow}, {Net::Key::New, newRow}};
}

// One apply of `changes`, in the bid entry's fields.
QCborMap applyOf(const QCborArray &changes)
{
    QCborArray fields;
    for (const char *name : entryFields)
        fields.append(QString::fromLatin1(name));
    return {{Net::Key::Type, Net::Msg::Apply},
            {Net::Key::Provider, Bids},
            {Net::Key::Fields, fields},
            {Net::Key::Changes, changes}};
}

QCborMap applyOf(const QString &op, const QCborValue &oldRow, const QCborValue &newRow)
{
    return applyOf(QCborArray{changeOf(op, oldRow, newRow)});
}

double today()
{
    return std::floor(Rtl::DateTime::now().days);
}

double dayOf(const QCborValue &value)
{
    const auto date = Net::toDateTime(value);
    return date ? std::floor(date->days) : value.toDouble();
}

// A lot of the demo catalogue as the rules read it.
struct Lot
{
    qint64 id = 0;
    qint64 producer = 0;
    qint64 boxes = 0;
    qint64 content = 0;
    double salePrice = 0;
};

class BidRules : public WireTest::Suite
{
protected:
    // One session of koper for the suite: a second live one of the same user would be refused.
    static void SetUpTestSuite()
    {
        startServer();
        s_koper = std::make_unique<Client>(s_server->port(), QStringLiteral("koper"));
    }
    static void TearDownTestSuite()
    {
        s_koper.reset();
        WireTest::Suite::TearDownTestSuite();
    }

    void SetUp() override
    {
        WireTest::Suite::SetUp();
        ASSERT_TRUE(s_koper->verified());
        m_koper = s_koper.get();
        const CapturedDataset lots = m_koper->open(Lots, {});
        for (int r = 0; r < lots.rows.size(); ++r) {
            const auto v = [&](const char *name) {
                return lots.value(r, QString::fromLatin1(name));
            };
            if (dayOf(v("splselldate")) != today() || v("splboxes").toInteger() < 3 ||
                !v("splsendtoxbq").toBool())
                continue;
            const Lot lot{v("splid").toInteger(), v("splproducerid").toInteger(),
                          v("splboxes").toInteger(), v("splboxcontent").toInteger(),
                          v("splsaleprice").toDouble()};
            const bool auction = v("splauction").toBool();
            const bool select = v("splIsSelect").toBool();
            if (auction && lot.salePrice > 0 && !m_auctionWithPrice.id)
                m_auctionWithPrice = lot;
            else if (auction && lot.salePrice == 0 && !m_auction.id)
                m_auction = lot;
            else if (!auction && !select && lot.boxes * lot.content >= 300 && !m_direct.id)
                m_direct = lot;
        }
        ASSERT_TRUE(m_direct.id && m_auction.id && m_auctionWithPrice.id);
        // A lot sold days ago: the past auction lots of the demo, bought by koper.
        const CapturedDataset bought = m_koper->sql(
            QStringLiteral("select * from vwTransactions with (nolock) where (traamount > 0) and "
                           "trabuyerid = %1")
                .arg(m_koper->userId()));
        ASSERT_FALSE(bought.rows.isEmpty());
        m_sold = bought.value(0, QStringLiteral("trasupplyid")).toInteger();
    }

    // A new bid as the bid entry writes it.
    static QCborArray entryRow(const Lot &lot, qint64 buyer, qint64 placer, qint64 amount,
                               double price, qint64 minimum)
    {
        return QCborArray{QCborValue(nullptr),
                          lot.id,
                          lot.producer,
                          buyer,
                          amount,
                          price,
                          false,
                          minimum,
                          QStringLiteral("LOSWAL 1"),
                          QStringLiteral("2161AA"),
                          QStringLiteral("LISSE"),
                          QStringLiteral("0252123456"),
                          false,
                          false,
                          placer,
                          1,
                          Net::dateTimeValue(Rtl::DateTime::now()),
                          0,
                          QCborValue(nullptr)};
    }

    // The buyer's bids as his client reads them back.
    static QList<QCborArray> bidsOf(Client &client, qint64 buyer)
    {
        return client
            .sql(QStringLiteral("SELECT * FROM VWALLBIDS WITH (NOLOCK) where biduserid = %1")
                     .arg(buyer))
            .rows;
    }

    // A stored bid in the fields above, as the client holds it.
    static QCborArray storedRow(Client &client, qint64 bidId)
    {
        const CapturedDataset row =
            client.sql(QStringLiteral("SELECT * FROM VWALLBIDS WITH (NOLOCK)\r\n Where bidid = %1")
                           .arg(bidId));
        EXPECT_EQ(row.rows.size(), 1);
        QCborArray values;
        for (const char *name : entryFields)
            values.append(row.rows.isEmpty() ? QCborValue(nullptr)
                                             : row.value(0, QString::fromLatin1(name)));
        return values;
    }

    qint64 placeBid(Client &client, const QCborArray &row)
    {
        const QCborMap answer = client.request(applyOf(QStringLiteral("i"), nullptr, row));
        return answer.value(Net::Key::Rows).toArray().at(0).toArray().at(0).toInteger();
    }

    static inline std::unique_ptr<Client> s_koper;
    Client *m_koper = nullptr;
    Lot m_direct;
    Lot m_auction;
    Lot m_auctionWithPrice;
    qint64 m_sold = 0;
};

const QString PhaseNotActive = Rules::PhaseNotActive;
const QString InvalidAmount = Rules::InvalidAmount;
const QString MinimumPrice = Rules::GeneralMinimumPrice;

TEST_F(BidRules, EachRuleOfANewBidIsRefusedWithItsMessageAndNothingIsStored)
{
    auto commissionair2 = logIn("commissionair2");
    const qint64 koper = m_koper->userId();
    const qint64 eindkoper6 = 20; // of commissionair2, a day limit of 300 euros
    const Lot sold{m_sold, 0, 10, 100, 0};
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
    const auto lotSet = [](const Lot &lot, const char *assignment) {
        return QStringLiteral("UPDATE TBLSUPPLY SET %1 WHERE splid = %2")
            .arg(QLatin1String(assignment))
            .arg(lot.id);
    };
    const auto row = [](const Lot &lot, qint64 buyer, qint64 placer, qint64 amount, double price,
                        qint64 minimum) {
        return entryRow(lot, buyer, placer, amount, price, minimum);
    };
    const auto with = [](QCborArray r, const char *field, const QCborValue &value) {
        r[fieldAt(field)] = value;
        return r;
    };
    const QCborArray good = row(m_direct, koper, koper, 1, 50.0, 1);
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
        const qint64 buyer = c.row.at(fieldAt("biduserid")).toInteger();
        const qsizetype before = bidsOf(*c.client, buyer).size();
        if (c.console)
            s_server->command(QString::fromLatin1(c.console));
        if (!c.office.isEmpty())
            Server::Database(s_server->databaseFile()).exec(c.office);
        EXPECT_EQ(errorOf([&] { c.client->request(applyOf(QStringLiteral("i"), nullptr, c.row)); }),
                  c.message);
        if (c.undo)
            s_server->command(QString::fromLatin1(c.undo));
        if (!c.officeUndo.isEmpty())
            Server::Database(s_server->databaseFile()).exec(c.officeUndo);
        EXPECT_EQ(bidsOf(*c.client, buyer).size(), before);
    }
    // The same bid within the rules is stored, with the server's time.
    const double sentTime = good.at(fieldAt("bidDateTime")).taggedValue().toDouble();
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
    const qint64 placed = placeBid(*commissionair, entryRow(m_direct, endBuyer, self, 1, 50.0, 1));
    ASSERT_GT(placed, 0);
    const QCborArray stored = storedRow(*commissionair, placed);
    // The end buyer's own demands reach the commissionair's demand overview while the link holds.
    auto eindkoper = logIn("eindkoper4");
    commissionair->open(QStringLiteral("dmXBQ.apSupplyRequestUser"), endBuyer,
                        QStringLiteral("srquserid=%1").arg(endBuyer));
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
    const qint64 unsent = placeBid(*m_koper, entryRow(m_direct, koper, koper, 2, 50.0, 1));
    const double salePrice = m_auctionWithPrice.salePrice;
    const qint64 atSalePrice =
        placeBid(*m_koper, entryRow(m_auctionWithPrice, koper, koper, 1, salePrice, 1));
    const qint64 sent = placeBid(*m_koper, entryRow(m_direct, koper, koper, 2, 50.0, 1));
    {
        const QCborArray old = storedRow(*m_koper, sent);
        QCborArray now = old;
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
        if (c.field)
            now[fieldAt(c.field)] = c.value;
        EXPECT_EQ(errorOf([&] {
                      m_koper->request(c.field ? applyOf(QStringLiteral("u"), old, now)
                                               : applyOf(QStringLiteral("d"), old, nullptr));
                  }),
                  c.message);
        EXPECT_EQ(storedRow(*m_koper, c.bid), old);
    }
    // A definitive bid's price may still go up.
    {
        const QCborArray old = storedRow(*m_koper, sent);
        QCborArray now = old;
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
    m_koper->request(applyOf(QStringLiteral("u"), read, first));
    const QCborArray afterFirst = storedRow(*m_koper, unsent);
    QCborArray late = read;
    late[fieldAt("bidprice")] = 60.0;
    const qsizetype count = bidsOf(*m_koper, koper).size();
    const QCborMap both = applyOf(QCborArray{
        changeOf(QStringLiteral("i"), nullptr, entryRow(m_direct, koper, koper, 1, 50.0, 1)),
        changeOf(QStringLiteral("u"), read, late)});
    EXPECT_EQ(errorOf([&] { second->request(both); }), QString(Rules::BidChangedMeanwhile));
    EXPECT_EQ(errorOf([&] { second->request(applyOf(QStringLiteral("d"), read, nullptr)); }),
              QString(Rules::BidChangedMeanwhile));
    EXPECT_EQ(storedRow(*m_koper, unsent), afterFirst);
    EXPECT_EQ(bidsOf(*m_koper, koper).size(), count);
}

TEST_F(BidRules, TheBidsOfOneApplyCountTogetherForTheDayLimit)
{
    const qint64 koper = m_koper->userId();
    Server::Database office(s_server->databaseFile());
    const auto limitOf = [&] {
        Server::Statement st(
            office.handle(),
            QStringLiteral("SELECT usrdaylimit FROM TBLUSERS WHERE usrid = %1").arg(koper));
        st.step();
        return st.columnFloat(0);
    };
    const double ownLimit = limitOf();
    const auto setLimit = [&](double euros) {
        office.exec(QStringLiteral("UPDATE TBLUSERS SET usrdaylimit = %1 WHERE usrid = %2")
                        .arg(euros, 0, 'f', 0)
                        .arg(koper));
    };
    const auto restore = qScopeGuard([&] { setLimit(ownLimit); });
    // Room for 100 euros more than spCheckBuyerLimit counts now.
    const std::optional<Providers::BuyerLimit> now =
        Providers::buyerLimit(office.handle(), koper, today());
    ASSERT_TRUE(now);
    setLimit(std::ceil(now->current) + 100);
    // A bid of one box worth `euros`.
    const auto worth = [&](double euros) {
        return entryRow(m_direct, koper, koper, 1, euros * 1000.0 / double(m_direct.content), 1);
    };
    const auto insert = [&](double euros) {
        return changeOf(QStringLiteral("i"), nullptr, worth(euros));
    };

    // Each under the limit, together over it: refused, neither stored.
    const qsizetype count = bidsOf(*m_koper, koper).size();
    EXPECT_EQ(errorOf([&] {
                  m_koper->request(applyOf(QCborArray{insert(60), insert(60)}));
              }),
              QString(Rules::OwnLimitExceeded));
    EXPECT_EQ(bidsOf(*m_koper, koper).size(), count);
    const qint64 first = placeBid(*m_koper, worth(60));
    ASSERT_GT(first, 0);
    // What a change lowers or deletes makes room for the later changes of its apply.
    const QCborArray stored = storedRow(*m_koper, first);
    QCborArray lowered = stored;
    lowered[fieldAt("bidprice")] = worth(10).at(fieldAt("bidprice"));
    EXPECT_EQ(errorOf([&] {
                  m_koper->request(applyOf(QCborArray{
                      insert(20), changeOf(QStringLiteral("u"), stored, lowered), insert(45)}));
              }),
              QString());
    EXPECT_EQ(errorOf([&] {
                  m_koper->request(applyOf(QCborArray{
                      insert(5), changeOf(QStringLiteral("d"), storedRow(*m_koper, first), nullptr),
                      insert(25)}));
              }),
              QString());
    EXPECT_EQ(bidsOf(*m_koper, koper).size(), count + 4);
}

// A lot of today's or tomorrow's catalogue, as the database holds it, that meets `condition`
// (SQL on TBLSUPPLY) and is not `other`; 0 when there is none.
qint64 lotWhere(const QString &databaseFile, const QString &condition, qint64 other = 0)
{
    Server::Database office(databaseFile);
    Server::Statement st(office.handle(),
                         QStringLiteral("SELECT splid FROM TBLSUPPLY WHERE CAST(splselldate AS "
                                        "INTEGER) IN (?1, ?1 + 1) AND splid <> ?2 AND (%1)"
                                        " ORDER BY splid LIMIT 1")
                             .arg(condition));
    st.bindFloat(1, today());
    st.bindInteger(2, other);
    return st.step() ? st.columnInteger(0) : 0;
}

TEST_F(BidRules, AnUpdateThatMovesABidToAnotherLotIsRefusedWhateverTheLot)
{
    const qint64 koper = m_koper->userId();
    const qint64 bid =
        placeBid(*m_koper, entryRow(m_direct, koper, koper, m_direct.boxes, 50.0, 1));
    ASSERT_GT(bid, 0);
    const QString file = s_server->databaseFile();
    const QString open = QStringLiteral("spltotalamount > 0 AND splsendtoxbq = 1");
    struct Case
    {
        const char *what;
        qint64 lot;
        std::optional<double> price = std::nullopt; // written with the move; none: kept
    };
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
        ASSERT_GT(c.lot, 0) << "no such lot in the demo catalogue";
        const QCborArray old = storedRow(*m_koper, bid);
        QCborArray moved = old;
        moved[fieldAt("bidsupplyid")] = c.lot;
        if (c.price)
            moved[fieldAt("bidprice")] = *c.price;
        EXPECT_EQ(errorOf([&] { m_koper->request(applyOf(QStringLiteral("u"), old, moved)); }),
                  QString(Rules::BidMoved));
        EXPECT_EQ(storedRow(*m_koper, bid), old);
    }
}

TEST_F(BidRules, ASelectLotTakesItsSalePriceAndNoPriceIsNegative)
{
    const qint64 koper = m_koper->userId();
    Lot select;
    {
        Server::Database office(s_server->databaseFile());
        Server::Statement st(
            office.handle(),
            QStringLiteral("SELECT splid, splproducerid, splboxes, splboxcontent, splsaleprice"
                           " FROM TBLSUPPLY WHERE CAST(splselldate AS INTEGER) IN (?1, ?1 + 1)"
                           " AND splIsSelect = 1 AND splauction = 0 AND splsendtoxbq = 1"
                           " AND spltotalamount > 0 AND splsaleprice > 0 ORDER BY splid LIMIT 1"));
        st.bindFloat(1, today());
        ASSERT_TRUE(st.step()) << "no Select lot in the demo catalogue";
        select = Lot{st.columnInteger(0), st.columnInteger(1), st.columnInteger(2),
                     st.columnInteger(3), st.columnFloat(4)};
    }
    const auto bidAt = [&](const Lot &lot, double price) {
        return entryRow(lot, koper, koper, 1, price, 1);
    };
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *what;
        QCborArray row;
        QString message; // empty: any refusal
    };
    const QString mustEqual = Rules::PriceMustEqualSalePrice;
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
    EXPECT_EQ(errorOf([&] { m_koper->request(applyOf(QStringLiteral("u"), old, raised)); }),
              QString());
    QCborArray lowered = storedRow(*m_koper, placed);
    const QCborArray stored = lowered;
    lowered[fieldAt("bidprice")] = 0.5;
    EXPECT_EQ(errorOf([&] { m_koper->request(applyOf(QStringLiteral("u"), stored, lowered)); }),
              MinimumPrice);

    // A demand's prices are not negative either.
    const QString demands = QStringLiteral("dmXBQ.apSupplyRequestUser");
    const auto demandCount = [&] { return m_koper->open(demands, koper).rows.size(); };
    for (const char *field : {"srqPrice", "srqPriceSupplier"}) {
        SCOPED_TRACE(field);
        const qsizetype before = demandCount();
        EXPECT_FALSE(
            errorOf([&] {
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
    Net::ParamList params;
    params.add(QStringLiteral("@SupplyID"), Net::DataType::Integer).setInteger(m_auction.id);
    params.add(QStringLiteral("@BidID"), Net::DataType::Integer).setInteger(bid);
    EXPECT_EQ(errorOf([&] {
                  abonnee->request({{Net::Key::Type, Net::Msg::Exec},
                                    {Net::Key::Procedure, QStringLiteral("spUpdateBidIfIfSupply")},
                                    {Net::Key::Params, params.toCbor()}});
              }),
              QString(Rules::NoRights));
    EXPECT_EQ(storedRow(*m_koper, bid), old);
}

// The demand fields the demand entry writes, srqid first.
QCborMap demandApply(const QCborArray &changes)
{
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
    auto second = logIn("koperdubbel");
    const qint64 buyer = first->userId();
    const QCborMap placed = first->request(demandApply(QCborArray{
        changeOf(QStringLiteral("i"), nullptr,
                 QCborArray{QCborValue(nullptr), buyer, QStringLiteral("3"), QStringLiteral("1"),
                            QStringLiteral("6"), 120.0, QStringLiteral("LOSWAL")})}));
    const qint64 demand = placed.value(Net::Key::Rows).toArray().at(0).toArray().at(0).toInteger();
    ASSERT_GT(demand, 0);
    const QCborArray read = storedDemand(*first, demand);
    ASSERT_FALSE(read.isEmpty());

    // The second client changes the price; the first saves its own change from what it read.
    QCborArray bySecond = read;
    bySecond[5] = 130.0;
    second->request(demandApply(QCborArray{changeOf(QStringLiteral("u"), read, bySecond)}));
    const QCborArray afterSecond = storedDemand(*first, demand);
    QCborArray byFirst = read;
    byFirst[6] = QStringLiteral("LISSE");
    EXPECT_EQ(errorOf([&] {
                  first->request(
                      demandApply(QCborArray{changeOf(QStringLiteral("u"), read, byFirst)}));
              }),
              QString(Rules::DemandChangedMeanwhile));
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
    bidChanged[fieldAt("bidamount")] = 2;
    QCborArray demandChanged = afterSecond;
    demandChanged[5] = 140.0;
    struct Case
    {
        const char *what;
        Client *client;
        QCborMap apply;
    };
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
    EXPECT_EQ(storedRow(*m_koper, bid), bidRow);
    EXPECT_EQ(storedDemand(*first, demand), afterSecond);
}

TEST_F(BidRules, ALinkThatEndedStopsTheEndBuyersRowsToASessionThatSentNothingSince)
{
    auto commissionair = logIn("commissionair");
    auto eindkoper = logIn("eindkoper4");
    const qint64 endBuyer = eindkoper->userId();
    const QString demands = QStringLiteral("dmXBQ.apSupplyRequestUser");
    const QString filter = QStringLiteral("srquserid=%1").arg(endBuyer);
    commissionair->open(demands, endBuyer, filter);
    eindkoper->open(demands, endBuyer, filter);
    const QCborMap demand = demandApply(QCborArray{
        changeOf(QStringLiteral("i"), nullptr,
                 QCborArray{QCborValue(nullptr), endBuyer, QStringLiteral("3"), QStringLiteral("1"),
                            QStringLiteral("6"), 120.0, QStringLiteral("LOSWAL")})});
    // The end buyer's own session hears of his demand; what went to the commissionair before it
    // has then arrived once a request of his is answered.
    const auto reachesCommissionair = [&] {
        commissionair->broadcasts().clear();
        eindkoper->broadcasts().clear();
        eindkoper->request(demand);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !eindkoper->broadcasts().isEmpty(); }, 5000));
        EXPECT_TRUE(roundTrip(commissionair->socket()));
        return !commissionair->broadcasts().isEmpty();
    };
    EXPECT_TRUE(reachesCommissionair());

    Server::Database office(s_server->databaseFile());
    const auto setLink = [&](int active) {
        office.exec(QStringLiteral("UPDATE TBLSUBNUMBERS SET snractive = %1 WHERE snruserid = %2 "
                                   "AND snrenduserid = %3")
                        .arg(active)
                        .arg(commissionair->userId())
                        .arg(endBuyer));
    };
    setLink(0);
    const auto restore = qScopeGuard([&] { setLink(1); });
    // The commissionair sends nothing between the link's end and the demand.
    EXPECT_FALSE(reachesCommissionair());
}

// What one user may write in a day, with a bound small enough to reach.
class WriteTotals : public WireTest::Suite
{
protected:
    static void SetUpTestSuite()
    {
        startServer({QStringLiteral("--bids-per-day"), QStringLiteral("3")});
    }
};

TEST_F(WriteTotals, NewBidsPastTheDaysBoundAreRefusedWholeWithTheBound)
{
    auto buyer = logIn("koperdubbel");
    const qint64 self = buyer->userId();
    const qint64 lot = WireTest::biddableLot(*buyer);
    QCborArray row{QCborValue(nullptr), lot, self, 1, 1, 50.0, false, self, 1};
    QCborArray fields;
    for (const char *name : {"bidid", "bidsupplyid", "biduserid", "bidamount", "bidminamount",
                             "bidprice", "bidsendtoxbq", "bidcommissionair", "bidactive"})
        fields.append(QString::fromLatin1(name));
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
    const qsizetype before = stored();
    EXPECT_EQ(insert(2), QString());
    const QString past = QStringLiteral(
        "Te veel nieuwe biedingen vandaag: hoogstens 3 per gebruiker per dag. Er is niets "
        "opgeslagen.");
    EXPECT_EQ(insert(2), past) << "the apply that passes the bound is refused whole";
    EXPECT_EQ(stored(), before + 2);
    EXPECT_EQ(insert(1), QString());
    EXPECT_EQ(insert(1), past);
    EXPECT_EQ(stored(), before + 3);
}

} // namespace
