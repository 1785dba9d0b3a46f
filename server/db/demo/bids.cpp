/*
 * Places bids on up to 90 of today's open lots, cycling through fixed pairs of buyer and placing
 * user. About half of the bids are sent, and a fifth of those get a random outcome code and its
 * reason in place of active 1. A sent bid that is still active and lies on a Select lot also gets
 * a transaction row pointing at the bid's row id. Every value comes from the builder's one
 * generator, so the rows depend on the parts built before.
 */
#include "db/demo/builder.h"
#include "db/demo/columns.h"

#include "platform/rtl/datetime.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ServerDb::Demo {

void DemoBuilder::bids()
{
    Inserter bid(m_db, "TBLBIDS", cols(Columns::placedBid));
    Inserter transaction(m_db, "TBLTRANSACTIONS", cols(Columns::transaction));
    const QList<std::pair<qint64, qint64>> buyers = {{1, 1}, {4, 2}, {5, 2}, {6, 2},
                                                     {7, 2}, {8, 8}, {1, 1}, {4, 2}};
    static const std::pair<int, const char *> outcomes[] = {{4, ""},
                                                            {6, "UITGESCHAKELD DOOR VEILMEESTER"},
                                                            {90, "GEBODEN PRIJS WAS TE LAAG"},
                                                            {91, "NIET VOLDOENDE FUSTEN GEVRAAGD"},
                                                            {92, "NIET VOLDOENDE FUSTEN VOORRADIG"},
                                                            {101, "AFGEVALLEN OF-OF BOD"}};
    const double now = Rtl::DateTime::now().days;
    // The lots are spread evenly over the list. With 300 open lots, count is 90 and the indices
    // are i*300/90: 0, 3, 6, … 296. With 40 lots, count is 40 and each lot is taken once.
    const int count = std::min<int>(int(m_openLots.size()), 90);
    qint64 previousLot = 0;
    for (int i = 0; i < count; ++i) {
        const Lot &lot = m_openLots.at(i * int(m_openLots.size()) / std::max(count, 1));
        const auto &[buyer, placedBy] = buyers.at(i % buyers.size());
        const bool sent = chance(50);
        const int amount = 1 + pick(lot.boxes);
        // An auction lot with a sale price is bid at that price. Any other lot gets a whole-euro
        // price from 30 to 329.
        const double price = lot.auction && lot.salePrice > 0
                                 ? lot.salePrice
                                 : double(qRound((30.0 + pick(300)) * 100)) / 100.0;
        int active = 1;
        QString reason;
        if (sent && chance(20)) {
            const auto &[code, text] = outcomes[pick(int(std::size(outcomes)))];
            active = code;
            reason = QString::fromLatin1(text);
        }
        // Every seventh bid is either-or with the lot of the bid before it.
        const qint64 group = i % 7 == 6 ? previousLot : 0;
        // The row id is kept so that the transaction can refer to this bid.
        const qint64 bidId =
            bid.row({lot.id, lot.producer, buyer, amount, price, group > 0 ? 1 : 0,
                     std::max(1, amount / 2), active, QStringLiteral("LOSWAL %1").arg(buyer),
                     QStringLiteral("2%1 AB").arg(100 + buyer), QStringLiteral("LISSE"),
                     QStringLiteral("0252%1").arg(100000 + buyer * 37), 0, sent ? 1 : 0,
                     reason.isEmpty() ? QVariant() : QVariant(reason), placedBy, group,
                     now - pick(48) / 24.0, 0});
        // A definitive bid on a Select lot is a transaction at once.
        if (sent && lot.select && active == 1)
            transaction.row({lot.id, buyer, amount, price, bidId, 0, 1, 0, now});
        previousLot = lot.id;
    }
}

} // namespace ServerDb::Demo
