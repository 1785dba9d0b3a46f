#include "providers/bidrules.h"

#include "core/database.h"
#include "core/servererror.h"

#include "rules/bidstates.h"
#include "rules/ruletexts.h"

#include <algorithm>
#include <cmath>

namespace Providers {

namespace {

// Bids that count for the limit, as spCheckBuyerLimit counts them.
QString openBid()
{
    return QStringLiteral("bidactive = %1").arg(Rules::BidOpen);
}

[[noreturn]] void refuse(const QString &text)
{
    throw Server::ServerError(text);
}

[[noreturn]] void refuse(QLatin1String text)
{
    throw Server::ServerError(QString(text));
}

struct Lot
{
    bool auction = false;
    bool select = false;
    double salePrice = 0;
    qint64 boxes = 0;
    double boxContent = 0;
    double sellDay = 0;
    // Not sold: units left.
    bool unitsLeft = false;
    // Listed in the catalogue: sent to the bid system and, for an auction lot, not yet confirmed.
    // Only a listed lot takes new bids; the bids already on a lot that left the list may still
    // be changed and made definitive while it has units left.
    bool listed = false;
};

std::optional<Lot> lotOf(sqlite3 *db, qint64 id)
{
    Server::Statement st(
        db,
        QStringLiteral("SELECT IFNULL(splauction, 0), IFNULL(splIsSelect, 0),"
                       " IFNULL(splsaleprice, 0), IFNULL(splboxes, 0),"
                       " IFNULL(splboxcontent, 0), CAST(splselldate AS INTEGER),"
                       " IFNULL(spltotalamount, 0) > 0, IFNULL(splsendtoxbq, 0) = 1"
                       "   AND NOT (IFNULL(splauction, 0) = 1 AND IFNULL(splIsConfirmed, 0) = 1)"
                       " FROM TBLSUPPLY WHERE splid = ?1"));
    st.bindInteger(1, id);
    if (!st.step())
        return std::nullopt;
    return Lot{st.columnInteger(0) != 0, st.columnInteger(1) != 0, st.columnFloat(2),
               st.columnInteger(3),      st.columnFloat(4),        st.columnFloat(5),
               st.columnInteger(6) != 0, st.columnInteger(7) != 0};
}

// What the bid adds to its buyer's current amount.
double valueOf(const BidRow &bid, const std::optional<Lot> &lot, double catalogDay)
{
    if (bid.active != Rules::BidOpen || !lot || lot->sellDay < catalogDay)
        return 0;
    return double(bid.amount) * lot->boxContent * bid.price / 1000.0;
}

struct UserLimit
{
    std::optional<double> allowed;
    double dayTotal = 0;
};

std::optional<UserLimit> userLimit(sqlite3 *db, qint64 buyer)
{
    Server::Statement st(db,
                         QStringLiteral("SELECT usrdaylimit, IFNULL(usrdaytotal, 0) FROM TBLUSERS"
                                        " WHERE usrid = ?1"));
    st.bindInteger(1, buyer);
    if (!st.step())
        return std::nullopt;
    UserLimit limit;
    if (!st.isNull(0))
        limit.allowed = st.columnFloat(0);
    limit.dayTotal = st.columnFloat(1);
    return limit;
}

// The value of the buyer's open bids on the lots of the catalogue day and later, each as valueOf
// counts it.
double openBidsValue(sqlite3 *db, qint64 buyer, double catalogDay)
{
    Server::Statement st(
        db, QStringLiteral("SELECT IFNULL(SUM(b.bidamount * IFNULL(s.splboxcontent, 0) * b.bidprice"
                           "   / 1000.0), 0)"
                           " FROM TBLBIDS b JOIN TBLSUPPLY s ON s.splid = b.bidsupplyid"
                           " WHERE b.biduserid = ?1 AND b.%1 AND s.splselldate >= ?2")
                .arg(openBid()));
    st.bindInteger(1, buyer);
    st.bindFloat(2, catalogDay);
    st.step();
    return st.columnFloat(0);
}

// An amount in euros as spCheckBuyerLimit answers it: to the cent.
double toCents(double euros)
{
    return std::round(euros * 100) / 100;
}

// The rules of checkBidWrite; answers the lot of the bid as it will stand.
std::optional<Lot> checkRules(sqlite3 *db, const AuctionPhase &phase, qint64 sessionUser,
                              const BidWrite &write, BuyerLimits &limits)
{
    const std::optional<BidRow> &before = write.before;
    if (before) {
        if (Rules::isDecided(before->active))
            refuse(Rules::DecidedByAuction);
        // A definitive bid keeps all but its price (raised only) and its either-or group.
        if (before->sent) {
            if (!write.after)
                refuse(Rules::AlreadySent);
            for (const QString &column : write.columns) {
                if (column != u"bidprice" && column != u"bidifif" && column != u"bidififgroup")
                    refuse(Rules::AlreadySent);
            }
        }
    }
    // No client moves a bid to another lot: it deletes it and places a new one, which meets the
    // rules of a new bid.
    if (before && write.after && write.after->lot != before->lot)
        refuse(Rules::BidMoved);
    const BidRow &bid = write.after ? *write.after : *before;
    const std::optional<Lot> lot = lotOf(db, bid.lot);
    if (lot && lot->auction && (phase.auctionState != 1 || !phase.systemActive))
        refuse(Rules::PhaseNotActive);
    const bool eitherOrOnly =
        before &&
        std::all_of(write.columns.begin(), write.columns.end(), [](const QString &column) {
            return column == u"bidifif" || column == u"bidififgroup";
        });
    if (!write.after || eitherOrOnly)
        return lot;
    const BidRow &after = *write.after;
    if (!lot || !lot->unitsLeft || (!before && !lot->listed) ||
        (lot->sellDay != phase.catalogDay && lot->sellDay != phase.nextCatalogDay))
        refuse(Rules::LotProblem);
    const auto writes = [&](const char16_t *column) {
        return !before || write.columns.contains(QString::fromUtf16(column));
    };
    if (writes(u"bidprice") && lot->auction && lot->salePrice > 0 && after.price != lot->salePrice)
        refuse(before ? Rules::NoPriceChangeWithSalePrice : Rules::PriceMustEqualSalePrice);
    // The bid entry fills a direct Select lot's price with its sale price, to the cent, and does
    // not let it be typed; the bids overview's price changes meet the general minimum below.
    const bool selectPrice = !before && lot->select && !lot->auction;
    if (selectPrice && !(std::fabs(after.price - toCents(lot->salePrice)) < 0.005))
        refuse(Rules::PriceMustEqualSalePrice);
    if (writes(u"bidamount") || writes(u"bidminamount")) {
        if (after.amount < 1 || after.amount > lot->boxes)
            refuse(Rules::InvalidAmount);
        if (after.minimum < 1)
            refuse(Rules::InvalidMinimum);
        if (after.minimum > after.amount)
            refuse(Rules::MinimumAboveWanted);
    }
    // The limit stops what adds to the buyer's amount, not what lowers or keeps it.
    const double added = valueOf(after, lot, phase.catalogDay);
    const double taken = before && before->buyer == after.buyer
                             ? valueOf(*before, lotOf(db, before->lot), phase.catalogDay)
                             : 0;
    // A price that is no number meets the minimum price below.
    if (std::isfinite(added) && added > taken) {
        const BuyerLimits::Tally *limit = limits.of(after.buyer);
        if (limit && limit->allowed &&
            toCents(limit->current) - taken + added > *limit->allowed + 0.005)
            refuse(after.buyer == sessionUser ? Rules::OwnLimitExceeded
                                              : Rules::EndBuyerLimitExceeded);
    }
    if (writes(u"bidprice")) {
        if (!std::isfinite(after.price) || (after.price < 1.0 && !selectPrice))
            refuse(Rules::GeneralMinimumPrice);
        if (before && before->sent && after.price < before->price)
            refuse(Rules::MinimumValue + QString::number(before->price, 'g', 15));
    }
    return lot;
}

} // namespace

AuctionPhase phaseOf(const Server::ServerState &state)
{
    return {state.auctionState, state.systemActive, std::floor(state.catalogDate.days),
            std::floor(state.nextCatalogDate.days)};
}

std::optional<BidRow> storedBid(sqlite3 *db, qint64 bidId)
{
    Server::Statement st(
        db, QStringLiteral("SELECT bidsupplyid, biduserid, bidcommissionair, IFNULL(bidamount, 0),"
                           " IFNULL(bidminamount, 0), IFNULL(bidprice, 0),"
                           " IFNULL(bidsendtoxbq, 0), IFNULL(bidactive, 0)"
                           " FROM TBLBIDS WHERE bidid = ?1"));
    st.bindInteger(1, bidId);
    if (!st.step())
        return std::nullopt;
    return BidRow{st.columnInteger(0),      st.columnInteger(1), st.columnInteger(2),
                  st.columnInteger(3),      st.columnInteger(4), st.columnFloat(5),
                  st.columnInteger(6) != 0, st.columnInteger(7)};
}

std::optional<BuyerLimit> buyerLimit(sqlite3 *db, qint64 buyer, double catalogDay)
{
    const std::optional<UserLimit> user = userLimit(db, buyer);
    if (!user)
        return std::nullopt;
    return BuyerLimit{user->allowed,
                      toCents(user->dayTotal + openBidsValue(db, buyer, catalogDay))};
}

BuyerLimits::BuyerLimits(sqlite3 *db, double catalogDay)
    : m_db(db)
    , m_catalogDay(catalogDay)
{}

const BuyerLimits::Tally *BuyerLimits::of(qint64 buyer)
{
    auto it = m_tallies.find(buyer);
    if (it == m_tallies.end()) {
        std::optional<Tally> tally;
        if (const std::optional<UserLimit> user = userLimit(m_db, buyer)) {
            tally = Tally{user->allowed, user->dayTotal};
            // Without a limit nothing is compared, so nothing is summed.
            if (user->allowed)
                tally->current += openBidsValue(m_db, buyer, m_catalogDay);
        }
        it = m_tallies.insert(buyer, tally);
    }
    return it->has_value() ? &**it : nullptr;
}

bool BuyerLimits::keeps(qint64 buyer) const
{
    const auto it = m_tallies.constFind(buyer);
    return it != m_tallies.cend() && it->has_value() && (*it)->allowed.has_value();
}

void BuyerLimits::add(qint64 buyer, double value)
{
    if (keeps(buyer))
        m_tallies[buyer]->current += value;
}

void checkMayBid(int userLevel)
{
    if (userLevel == SubscriberLevel)
        refuse(Rules::NoRights);
}

void checkBidWrite(sqlite3 *db, const AuctionPhase &phase, qint64 sessionUser,
                   const BidWrite &write, BuyerLimits &limits)
{
    const std::optional<Lot> lot = checkRules(db, phase, sessionUser, write, limits);
    // The write stands: the amounts kept follow it.
    if (write.before && limits.keeps(write.before->buyer)) {
        const BidRow &before = *write.before;
        const bool sameLot = !write.after || write.after->lot == before.lot;
        limits.add(before.buyer,
                   -valueOf(before, sameLot ? lot : lotOf(db, before.lot), phase.catalogDay));
    }
    if (write.after && limits.keeps(write.after->buyer))
        limits.add(write.after->buyer, valueOf(*write.after, lot, phase.catalogDay));
}

} // namespace Providers
