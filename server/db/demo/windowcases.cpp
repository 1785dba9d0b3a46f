/*
 * Adds the fixed rows that show particular window cases. These are an extra commissionair with two
 * end buyers (one of them under a day limit), a buyer allowed two clients at once, three open lots
 * with bids on them, three sold lots with bids and transactions, and one demand. Lot ids are taken
 * in order from m_nextLotId. caseLots() must run before caseBids(), which looks its lots up by
 * their position in the returned list.
 */
#include "db/demo/builder.h"
#include "db/demo/columns.h"

#include "db/demo/reference.h"

#include "core/database.h"

#include <iterator>

namespace ServerDb::Demo {

// Rows that show particular cases in the windows (docs/server.md lists them). Added after
// everything else and without the random generator, so that the rows above keep their ids
// and values whatever is added here.
void DemoBuilder::windowCases()
{
    // A commissionair of his own, so that the other commissionairs keep their end buyers.
    user(18, QStringLiteral("commissionair2"), QStringLiteral("commissionair2"),
         QStringLiteral("COMMISSIEHANDEL DE WIT"), QStringLiteral("CDW"), 4, 2,
         QStringLiteral("NOORDWIJKERHOUT"));
    user(19, QStringLiteral("eindkoper5"), QStringLiteral("eindkoper5"),
         QStringLiteral("BLOEM & BOL EXPORT"), QStringLiteral("BBE"), 4, 1,
         QStringLiteral("HILLEGOM"));
    user(20, QStringLiteral("eindkoper6"), QStringLiteral("eindkoper6"),
         QStringLiteral("BLOEMISTERIJ DE KLEINE"), QStringLiteral("BDK"), 4, 1,
         QStringLiteral("LISSE"));
    // Users 18 to 20 have been written by now. The UPDATE finds user 20 only if the inserter has
    // already stored that row; it then replaces the 250000 that user() set with caseDayLimitEuros.
    Server::Statement limit(
        m_db, QStringLiteral("UPDATE TBLUSERS SET usrdaylimit = ?1 WHERE usrid = ?2"));
    limit.bindInteger(1, caseDayLimitEuros);
    limit.bindInteger(2, 20);
    limit.run();
    // Commissionair 18 gets users 19 and 20 as sub ids 301 and 302, apart from the end buyers of
    // commissionairs 2 and 9.
    Inserter sub(m_db, "TBLSUBNUMBERS", cols("snruserid snrsubid snrenduserid snractive"));
    sub.row({18, 301, 19, 1});
    sub.row({18, 302, 20, 1});
    // A buyer whose user row lets him run two clients at once.
    user(21, QStringLiteral("koperdubbel"), QStringLiteral("koperdubbel"),
         QStringLiteral("BOLLENEXPORT TWEEHUIS"), QStringLiteral("BET"), 4, 1,
         QStringLiteral("SASSENHEIM"));
    // user() always writes usrmultilogin 0, so this UPDATE makes user 21 the only account with 1.
    Server::Statement multiLogin(
        m_db, QStringLiteral("UPDATE TBLUSERS SET usrmultilogin = 1 WHERE usrid = ?1"));
    multiLogin.bindInteger(1, 21);
    multiLogin.run();

    const QList<qint64> lots = caseLots();
    caseBids(lots);
    pastAuctionLotsWithPrice();

    // One demand of user 1 (the first value), dated the catalogue day with a last date 14 days
    // later; the values follow the order of Columns::demand.
    Inserter demand(m_db, "TBLSUPPLYREQUEST", cols(Columns::demand));
    const double today = day(m_options.catalogDate);
    demand.row({1, QStringLiteral("1"), QStringLiteral("39"), QStringLiteral("0"),
                QStringLiteral("1"), QStringLiteral("7"), QString(), QStringLiteral("10"), 1, today,
                QStringLiteral(";1;"), today + 14, 1250.0, QStringLiteral("LOSWAL 1"), 20, 250, 0.0,
                0, 0});
}

// Open lots of today's catalogue without a lot minimum: a lot with a bid requested in boxes,
// a direct lot with a price, and a lot of loose goods (the packaging whose wanted amount is
// not in boxes).
QList<qint64> DemoBuilder::caseLots()
{
    // The 35 values of each row below follow this column list in order. A minimum amount of 0 is
    // what makes these lots have no lot minimum.
    static const QStringList columns =
        cols("splid splglobalid splproducerid splboxes splboxcontent spltotalamount "
             "splboxesoriginal splcondition splcultivar splunit splemballage splsex spldivision "
             "splsize splquality splstatus spllocationid splselldate spldeliverdate "
             "spldatelogistics splhall splhalllocation splcatalognumber splauction splremark "
             "splsaleprice splsendtoxbq splstartdate splminamount splOriginCountry "
             "splcertificaatnr sploogstjaar splRest splBlind splIsSelect");
    Inserter supply(m_db, "TBLSUPPLY", columns);
    // Catalogue numbers continue after the highest one already given to this sell date, so the
    // case lots come after the lots written earlier; the result is 0 when the date has no lots or
    // the query returns no row.
    Server::Statement last(m_db, QStringLiteral("SELECT IFNULL(MAX(splcatalognumber), 0) "
                                                "FROM TBLSUPPLY WHERE splselldate = ?1"));
    const QDate date = m_options.catalogDate;
    last.bindFloat(1, day(date));
    int catalogNumber = last.step() ? int(last.columnInteger(0)) : 0;
    struct CaseLot
    {
        int cultivar;
        int size;
        int boxes;
        int content;
        int packaging;
        double salePrice;
    };
    // Keeps the three entries below in step with windowCaseLots, which the header counts on top of
    // DemoOptions::lots.
    static_assert(windowCaseLots == 3);
    // Each case gives a cultivar number (1-based into cultivars), size, boxes, box content,
    // packaging id and sale price. The second case is the direct lot with a price of 85.5, and the
    // third uses packaging 9999.
    const CaseLot cases[] = {
        {28, 8, 12, 500, 1, 0.0}, {1, 6, 20, 1000, 2, 85.5}, {21, 6, 8, 1000, 9999, 0.0}};
    QList<qint64> ids;
    for (const CaseLot &c : cases) {
        // Takes the next free lot id, so these lots follow whatever ids the earlier steps used.
        const qint64 id = m_nextLotId++;
        const Cultivar &cultivar = cultivars[c.cultivar - 1];
        // The producer cycles through the growers by lot id; with, say, 10 growers, lot 2005 goes
        // to firstGrower + 5.
        const qint64 producer = firstGrower + id % qint64(std::size(growerNames));
        // The global id is ZM plus the lot id padded to ten digits, e.g. ZM0000002001. The total
        // amount is boxes times content (12 * 500 = 6000 for the first case), and the sex column
        // gets the cultivar's crop. Delivery is three days and logistics one day after the sell
        // date, and the hall location runs H1-A1 to H1-A3.
        supply.row({id,
                    QStringLiteral("ZM%1").arg(id, 10, 10, QLatin1Char('0')),
                    producer,
                    c.boxes,
                    c.content,
                    c.boxes * c.content,
                    c.boxes,
                    QStringLiteral("1"),
                    QString::number(c.cultivar),
                    QStringLiteral("1"),
                    QString::number(c.packaging),
                    QString::number(cultivar.crop),
                    QString::number(cultivar.division),
                    QString::number(c.size),
                    QStringLiteral(";1;"),
                    1,
                    1,
                    day(date),
                    day(date.addDays(3)),
                    day(date.addDays(1)),
                    1,
                    QStringLiteral("H1-A%1").arg(ids.size() + 1),
                    ++catalogNumber,
                    0,
                    QStringLiteral("GEEN MINIMUM AFNAME"),
                    c.salePrice,
                    1,
                    day(date),
                    0,
                    QStringLiteral("NL"),
                    QStringLiteral("NAK-%1").arg(100000 + id),
                    date.year(),
                    0,
                    0,
                    0});
        ids.append(id);
    }
    return ids;
}

// The buyer's bids on the case lots: one not accepted whose reason is only blanks, one
// refused for its price with the reason, and an unsent one on the loose goods.
void DemoBuilder::caseBids(const QList<qint64> &lots)
{
    // The values follow Columns::placedBid. All three bids are for user 1, with the delivery
    // details user() derives for id 1 (2101 AB, LISSE, 0252100037).
    Inserter bid(m_db, "TBLBIDS", cols(Columns::placedBid));
    Server::Statement producer(
        m_db, QStringLiteral("SELECT splproducerid FROM TBLSUPPLY WHERE splid = ?1"));
    // Day numbers are REAL, so adding 0.375 places the bids at 9:00 on the catalogue day.
    const double when = day(m_options.catalogDate) + 0.375;
    // lot indexes the list from caseLots(), and active goes to bidactive. Only bidactive 1 counts
    // in TBLSUPPLYBIDBOXES, so only the third bid adds boxes there.
    const struct
    {
        int lot;
        int amount;
        double price;
        int active;
        bool sent;
        QVariant reason;
    } cases[] = {{0, 5, 42.0, 4, true, QStringLiteral("   ")},
                 {1, 3, 80.0, 90, true, QStringLiteral("GEBODEN PRIJS WAS TE LAAG")},
                 {2, 4, 95.0, 1, false, QVariant()}};
    for (const auto &c : cases) {
        const qint64 lot = lots.at(c.lot);
        // The statement is reset before rebinding so it can be stepped again for each lot; the
        // lot's producer id is copied onto the bid.
        producer.reset();
        producer.bindInteger(1, lot);
        producer.step();
        bid.row({lot, producer.columnInteger(0), 1, c.amount, c.price, 0, 1, c.active,
                 QStringLiteral("LOSWAL 1"), QStringLiteral("2101 AB"), QStringLiteral("LISSE"),
                 QStringLiteral("0252100037"), 0, c.sent ? 1 : 0, c.reason, 1, 0, when, 0});
    }
}

// Sold auction lots with a sale price, two days back, bought by the buyer and by an end buyer
// of the commissionair.
void DemoBuilder::pastAuctionLotsWithPrice()
{
    static const QStringList columns = cols(Columns::soldLot);
    Inserter supply(m_db, "TBLSUPPLY", columns);
    Inserter bid(m_db, "TBLBIDS", cols(Columns::soldBid));
    Inserter transaction(m_db, "TBLTRANSACTIONS", cols(Columns::transaction));
    // Starts two days before the catalogue date and moves back to Saturday when that day is a
    // Sunday (dayOfWeek 7).
    QDate date = m_options.catalogDate.addDays(-2);
    if (date.dayOfWeek() == 7)
        date = date.addDays(-1);
    // buyer is the transaction's buyer and the bid's user, and placedBy is the user who placed the
    // bid. The third lot is therefore bought by end buyer 4 through commissionair 2.
    const struct
    {
        int cultivar;
        int size;
        int boxes;
        double price;
        qint64 buyer;
        qint64 placedBy;
    } cases[] = {{4, 7, 6, 120.0, 1, 1}, {24, 6, 10, 95.5, 1, 1}, {32, 4, 4, 210.25, 4, 2}};
    // These lots get catalogue numbers 101, 102 and 103 in turn.
    int catalogNumber = 100;
    for (const auto &c : cases) {
        const qint64 id = m_nextLotId++;
        const Cultivar &cultivar = cultivars[c.cultivar - 1];
        const qint64 producer = firstGrower + id % qint64(std::size(growerNames));
        const int content = cultivar.crop == 3 ? 500 : 1000;
        // The values follow the order of Columns::soldLot, which must list exactly these 26
        // entries; box content is 500 for crop 3 and 1000 otherwise.
        supply.row({id,
                    QStringLiteral("ZM%1").arg(id, 10, 10, QLatin1Char('0')),
                    producer,
                    0,
                    content,
                    0,
                    c.boxes,
                    QStringLiteral("1"),
                    QString::number(c.cultivar),
                    QStringLiteral("1"),
                    QStringLiteral("1"),
                    QString::number(cultivar.crop),
                    QString::number(cultivar.division),
                    QString::number(c.size),
                    QStringLiteral(";1;"),
                    4,
                    day(date),
                    1,
                    c.price,
                    1,
                    day(date),
                    1,
                    0,
                    0,
                    1,
                    ++catalogNumber});
        // 0.6 of a day after midnight is 14:24. The bid is dated one day earlier (when - 1).
        const double when = day(date) + 0.6;
        // row() returns the new bid's id, which becomes the transaction's trabidid so that
        // vwTransactions can find the commissionair through the bid.
        const qint64 bidId = bid.row(
            {id, producer, c.buyer, c.boxes, c.price, 0, 1, 1, 1, c.placedBy, when - 1, 0, 0});
        transaction.row({id, c.buyer, c.boxes, c.price, bidId, 0, 1, 0, when});
    }
}

} // namespace ServerDb::Demo
