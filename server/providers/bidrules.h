#pragma once

#include "core/serverstate.h"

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

// Refuses a write that the bid entry or the bids overview would not make, or that the auction
// has taken out of the buyer's hands, with the message the client shows for that rule, in the
// bid entry's order. A change of the either-or link alone meets only the auction's decision,
// the definitive bid and the phase. Throws Server::ServerError.
void checkBidWrite(sqlite3 *db, const AuctionPhase &phase, qint64 sessionUser,
                   const BidWrite &write);

} // namespace Providers
