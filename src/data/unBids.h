#pragma once

#include <QObject>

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
    // On the data module dmXBQClient.
    explicit TdmBids(QObject *parent = nullptr);
    explicit TdmBids(TdmXBQClient &dataModule, QObject *parent = nullptr);
    ~TdmBids() override;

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
