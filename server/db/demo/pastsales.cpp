/*
 * For each of the 21 days before catalogDate, except Sundays, makes twelve sold lots. Their ids
 * continue from m_nextLotId. Each lot gets one winning bid, one transaction and one row of sale
 * price history, all with the same price, and buyers are drawn at random from the pairs.
 * m_nextLotId is moved past the last id for any part that follows.
 */
#include "db/demo/builder.h"
#include "db/demo/columns.h"

#include "db/demo/reference.h"

#include <iterator>
#include <utility>

namespace ServerDb::Demo {

// Sold lots of the last weeks with their transactions and the realised prices.
void DemoBuilder::pastLotsAndTransactions()
{
    static const QStringList columns = cols(Columns::soldLot);
    Inserter supply(m_db, "TBLSUPPLY", columns);
    Inserter bid(m_db, "TBLBIDS", cols(Columns::soldBid));
    Inserter transaction(m_db, "TBLTRANSACTIONS", cols(Columns::transaction));
    Inserter history(m_db, "TBLSALEPRICEHISTORY",
                     cols("sphdate sphsex sphdivision sphcultivar sphcondition sphsize "
                          "sphprice sphamount"));
    // Buyers with their placing user: the buyer himself, or the commissionair for an end
    // buyer.
    const QList<std::pair<qint64, qint64>> buyers = {{1, 1}, {1, 1}, {4, 2}, {5, 2},
                                                     {6, 2}, {7, 2}, {8, 8}, {5, 9}};
    qint64 id = m_nextLotId;
    for (int daysBack = 1; daysBack <= 21; ++daysBack) {
        const QDate date = m_options.catalogDate.addDays(-daysBack);
        // QDate numbers Sunday 7. Twenty-one days hold three Sundays, so 18 days × 12 = 216 lots.
        if (date.dayOfWeek() == 7)
            continue;
        for (int i = 0; i < 12; ++i) {
            Lot lot = newLot(date);
            lot.id = id++;
            lot.boxes = 2 + pick(20);
            lot.auction = chance(70);
            // A whole-euro price from 60 to 359. Auction lots store a sale price of 0 but still
            // carry this price in their bid, transaction and history.
            const double price = double(qRound((60.0 + pick(300)) * 100)) / 100.0;
            // Boxes and total amount are 0 to mark the lot as sold out. The original box count
            // keeps lot.boxes, and the status is 4.
            supply.row({lot.id,
                        QStringLiteral("ZM%1").arg(lot.id, 10, 10, QLatin1Char('0')),
                        lot.producer,
                        0,
                        lot.content,
                        0,
                        lot.boxes,
                        QString::number(lot.condition),
                        QString::number(lot.cultivar),
                        QStringLiteral("1"),
                        QString::number(1 + pick(5)),
                        QString::number(lot.crop),
                        QString::number(lot.division),
                        QString::number(lot.size),
                        QStringLiteral(";%1;").arg(lot.condition),
                        4,
                        day(date),
                        lot.auction ? 1 : 0,
                        lot.auction ? 0.0 : price,
                        1,
                        day(date),
                        1,
                        chance(15) ? 1 : 0,
                        chance(10) ? 1 : 0,
                        1 + pick(int(std::size(locations))),
                        i + 1});
            const auto &[buyer, placedBy] = buyers.at(pick(int(buyers.size())));
            // A fraction of 0.40 to 0.59 of a day past the sale day's number. The bid is dated one
            // day before that.
            const double when = day(date) + 0.4 + pick(20) / 100.0;
            // The bid covers all of the lot's boxes and is active and sent.
            const qint64 bidId = bid.row({lot.id, lot.producer, buyer, lot.boxes, price, 0, 1, 1, 1,
                                          placedBy, when - 1, 0, 0});
            // One transaction in about seven leaves a rest of 1 to content-1 pieces.
            const int rest = chance(15) ? 1 + pick(lot.content - 1) : 0;
            transaction.row(
                {lot.id, buyer, lot.boxes, price, bidId, chance(20) ? 1 : 0, 1, rest, when});
            history.row({day(date), QString::number(lot.crop), QString::number(lot.division),
                         QString::number(lot.cultivar), QString::number(lot.condition),
                         QString::number(lot.size), price, lot.boxes});
        }
    }
    m_nextLotId = id;
}

} // namespace ServerDb::Demo
