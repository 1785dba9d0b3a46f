/*
 * Shared setup for the bid-rule tests: one suite-wide session of koper on the demo server, three
 * lots picked from today's catalogue, a sold lot from koper's transactions, and helpers that build
 * apply requests and read bids back through SQL. Rows are QCborArrays in entryFields' order, so
 * fieldAt turns a field name into the position a test changes. Tests build a row with entryRow,
 * send it with placeBid or request, and compare storedRow before and after.
 */
#pragma once

// The suite of the auction's rules on bid writes, sent as a client of one's own sends them: the
// demo server with one session of koper, the lots the rules need, and the bid entry's rows.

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

namespace BidRulesTest {

using WireTest::Client;
using WireTest::errorOf;

// The provider the bid entry writes bids to, and the one it reads lots from.
inline const QString Bids = QStringLiteral("dmXBQ.apBidsFilteredKoper");
inline const QString Lots = QStringLiteral("dmXBQ.apSupplyFilteredKoper");

// The fields the bid entry writes, bidid first, in its order; bidreason as the auction's.
inline constexpr const char *entryFields[] = {"bidid",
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

// Returns the position of name in entryFields by exact comparison, or -1 if it is absent; e.g.
// "bidamount" gives 4.
inline int fieldAt(const char *name)
{
    for (int i = 0; i < int(std::size(entryFields)); ++i) {
        if (qstrcmp(entryFields[i], name) == 0)
            return i;
    }
    return -1;
}

// One change of an apply, with op "i", "u" or "d" as the tests use it: the old row for updates and
// deletes, and the new row for inserts and updates.
inline QCborMap changeOf(const QString &op, const QCborValue &oldRow, const QCborValue &newRow)
{
    return {{Net::Key::Op, op}, {Net::Key::Old, oldRow}, {Net::Key::New, newRow}};
}

// One apply of `changes`, in the bid entry's fields.
inline QCborMap applyOf(const QCborArray &changes)
{
    // The field names go with each apply so the server reads the rows in entryFields' order.
    QCborArray fields;
    for (const char *name : entryFields)
        fields.append(QString::fromLatin1(name));
    return {{Net::Key::Type, Net::Msg::Apply},
            {Net::Key::Provider, Bids},
            {Net::Key::Fields, fields},
            {Net::Key::Changes, changes}};
}

inline QCborMap applyOf(const QString &op, const QCborValue &oldRow, const QCborValue &newRow)
{
    return applyOf(QCborArray{changeOf(op, oldRow, newRow)});
}

inline double today()
{
    // The day number of now, with the time of day dropped by floor.
    return std::floor(Rtl::DateTime::now().days);
}

inline double dayOf(const QCborValue &value)
{
    // A value that parses as a date gives its whole day; anything else is taken as a plain number.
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
        // The client is released before the base suite's teardown runs.
        s_koper.reset();
        WireTest::Suite::TearDownTestSuite();
    }

    void SetUp() override
    {
        WireTest::Suite::SetUp();
        // If the suite's session was not verified, each test stops here.
        ASSERT_TRUE(s_koper->verified());
        m_koper = s_koper.get();
        const CapturedDataset lots = m_koper->open(Lots, {});
        for (int r = 0; r < lots.rows.size(); ++r) {
            const auto v = [&](const char *name) {
                return lots.value(r, QString::fromLatin1(name));
            };
            // Only lots that sell today, have at least 3 boxes and are sent to the bid system
            // qualify.
            if (dayOf(v("splselldate")) != today() || v("splboxes").toInteger() < 3 ||
                !v("splsendtoxbq").toBool())
                continue;
            const Lot lot{v("splid").toInteger(), v("splproducerid").toInteger(),
                          v("splboxes").toInteger(), v("splboxcontent").toInteger(),
                          v("splsaleprice").toDouble()};
            const bool auction = v("splauction").toBool();
            const bool select = v("splIsSelect").toBool();
            // The first qualifying lot of each kind is kept: an auction lot with a sale price, an
            // auction lot without one, and a direct lot that is neither auction nor select and
            // holds at least 300 units as boxes × content.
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
        // bidid is null so the server assigns it; bidactive is 1, bidRest 0, bidreason null and
        // bidDateTime now, and the delivery fields hold fixed sample values.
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
        // Counting these rows before and after a refused request shows that nothing was stored.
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
        // Exactly one row is expected. With none, the array is filled with nulls so callers still
        // get a row to compare instead of crashing.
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
        // The first value of the answer's first row is read as the new bidid, the field
        // entryFields puts first.
        return answer.value(Net::Key::Rows).toArray().at(0).toArray().at(0).toInteger();
    }

    // Shared by every test of the suite and created in SetUpTestSuite; SetUp points m_koper at it.
    static inline std::unique_ptr<Client> s_koper;
    Client *m_koper = nullptr;
    Lot m_direct;
    Lot m_auction;
    Lot m_auctionWithPrice;
    qint64 m_sold = 0;
};

inline const QString PhaseNotActive = Rules::PhaseNotActive;
inline const QString InvalidAmount = Rules::InvalidAmount;
inline const QString MinimumPrice = Rules::GeneralMinimumPrice;

} // namespace BidRulesTest
