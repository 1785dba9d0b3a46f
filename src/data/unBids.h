#pragma once

#include <QObject>
#include <QString>

#include <optional>

class TdmXBQClient;

namespace Db {
class ClientDataSet;
}

// The small data module of two bid procedures, on the data module's connection: the either-or
// link of a bid and the bid information of a lot.
class TdmBids : public QObject
{
    Q_OBJECT

public:
    // On dataModule's connection.
    explicit TdmBids(TdmXBQClient &dataModule, QObject *parent = nullptr);

    // Executed: "@SupplyID" (the lot to link to, 0 to unlink) and "@BidID".
    Db::ClientDataSet &spUpdateBidIfIfSupply() { return *m_spUpdateBidIfIfSupply; }
    // Opened: "@SupplyID" and "@UserID"; GEBODEN (total asked) and PRIJS (average bid price).
    Db::ClientDataSet &spGetBidInfoPerSupply() { return *m_spGetBidInfoPerSupply; }

private:
    Db::ClientDataSet *m_spUpdateBidIfIfSupply = nullptr; // child
    Db::ClientDataSet *m_spGetBidInfoPerSupply = nullptr; // child
};

// Created by the main program after the main window (null before).
extern TdmBids *dmBids;

// A new bid as the buyer enters it: on which lot, for whom, how much, where it goes.
struct BidRow
{
    int SupplyID = 0;
    int ProducerID = 0;
    int BuyerID = 0;         // the buyer the bid is for: a commissionair's end buyer
    int CommissionairID = 0; // the user who placed it
    int Amount = 0;
    double Price = 0;
    bool IfIf = false;
    int MinAmount = 0;
    QString Address = {};
    QString Postcode = {};
    QString City = {};
    QString TelNumber = {};
};

// Appends Row to the data module's bids (tblBidsFilteredKoper) as an active bid, not yet sent,
// placed now, posts it and applies it alone: a change left pending from elsewhere is applied
// first, so that its refusal cannot take the new bid with it. False when any of it failed,
// nothing of the new bid then pending; a failure before the apply is logged.
bool PlaceBid(TdmXBQClient &DataModule, const BidRow &Row);

// What a change of an existing bid sets; what is absent stays as it is.
struct BidChange
{
    std::optional<double> Price = {};
    std::optional<bool> Sent = {}; // made definitive: sent to the auction
};

// Edits the current bid of Bids with Change and posts it into the cached updates; the caller
// applies them.
void UpdateBid(Db::ClientDataSet &Bids, const BidChange &Change);
