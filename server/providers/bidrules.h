#pragma once

#include "core/serverstate.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

struct sqlite3;

namespace Providers {

// What the bid rules know of the auction.
struct AuctionPhase
{
    int auctionState = 1; // 1: bid entry
    bool systemActive = true;
    double catalogDay = 0; // whole day numbers
    double nextCatalogDay = 0;
};

AuctionPhase phaseOf(const Server::ServerState &state);

// A bid's own values as the rules read them.
struct BidRow
{
    qint64 lot = 0;
    qint64 buyer = 0;
    qint64 placedBy = 0;
    qint64 amount = 0;
    qint64 minimum = 0;
    double price = 0;
    bool sent = false;
    qint64 active = 1;
};

// One write of a bid: an insert has no `before`, a delete no `after`; `columns` are the bid
// columns the write changes (lower case).
struct BidWrite
{
    std::optional<BidRow> before;
    std::optional<BidRow> after;
    QSet<QString> columns;
};

// The bid's stored values; nothing when there is no bid `bidId`. Throws Server::DatabaseError.
std::optional<BidRow> storedBid(sqlite3 *db, qint64 bidId);

// A buyer's day limit as spCheckBuyerLimit answers it, in euros: what he may spend (none: no
// limit) and what he bought today plus the value of his open bids on the lots of the active
// catalogue and later. Nothing when there is no such user.
struct BuyerLimit
{
    std::optional<double> allowed;
    double current = 0;
};
std::optional<BuyerLimit> buyerLimit(sqlite3 *db, qint64 buyer, double catalogDay);

// The day limits of the buyers whose bids one transaction writes. A buyer's limit is read once;
// only for a buyer with a limit are his open bids summed, once, and the sum then kept by what each
// checked write adds or takes, so a bid costs the same however many bids the buyer has. Every bid
// write of the transaction must go through checkBidWrite with the same BuyerLimits.
class BuyerLimits
{
public:
    BuyerLimits(sqlite3 *db, double catalogDay);

    // What the buyer may spend (none: no limit) and, when he has a limit, his current amount
    // unrounded. Nothing when there is no such user. Throws Server::DatabaseError.
    struct Tally
    {
        std::optional<double> allowed;
        double current = 0;
    };
    const Tally *of(qint64 buyer);
    // Whether the buyer's current amount is kept here: read, and he has a limit.
    bool keeps(qint64 buyer) const;
    // A write that stands changes a kept amount by `value`.
    void add(qint64 buyer, double value);

private:
    sqlite3 *m_db;
    double m_catalogDay;
    QHash<qint64, std::optional<Tally>> m_tallies;
};

// A subscriber (user level 0) may look, not bid.
constexpr int SubscriberLevel = 0;
// Refuses every bid write of a user of `userLevel` who may not bid. Throws Server::ServerError.
void checkMayBid(int userLevel);

// Refuses a write that the bid entry or the bids overview would not make, or that the auction
// has taken out of the buyer's hands, with the message the client shows for that rule, in the
// bid entry's order. A change of the either-or link alone meets only the auction's decision,
// the definitive bid and the phase. A write that passes is counted in `limits`. Throws
// Server::ServerError.
void checkBidWrite(sqlite3 *db, const AuctionPhase &phase, qint64 sessionUser,
                   const BidWrite &write, BuyerLimits &limits);

} // namespace Providers
