#pragma once

#include <QDate>
#include <QObject>

class TdmXBQClient;
class TSession;

namespace Db {
class ClientDataSet;
}

// Whose purchases the transaction overview lists.
enum class TransactionOwner {
    Buyer,         // the buyer the session works for: its selected end buyer, else its user
    Commissionair, // every purchase through a bid that the logged-in user placed
};

// The small data module of the transaction overview: its query on the view "vwTransactions", on
// the data module's connection.
class TdmTransactions : public QObject
{
    Q_OBJECT

public:
    // On dataModule's connection.
    explicit TdmTransactions(TdmXBQClient &dataModule, QObject *parent = nullptr);

    Db::ClientDataSet &qryTransactionOverview() { return *m_qryTransactionOverview; }
    // Reads the query again for the purchases (amount above 0) of Owner as Session has him, on
    // SellDate alone when it is valid. A failing server query passes to the caller.
    void OpenOverview(const TSession &Session, TransactionOwner Owner, const QDate &SellDate);

private:
    Db::ClientDataSet *m_qryTransactionOverview = nullptr; // child
};

// Created by the main program after the main window (null before).
extern TdmTransactions *dmTransactions;
