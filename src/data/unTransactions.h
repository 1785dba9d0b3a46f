#pragma once

#include <QObject>

class TdmXBQClient;

namespace Db {
class ClientDataSet;
}

// The small data module of the transaction overview: its query on the view "vwTransactions", on
// the data module's connection. The transaction overview sets the query's full text before it
// opens it.
class TdmTransactions : public QObject
{
    Q_OBJECT

public:
    // On the data module dmXBQClient.
    explicit TdmTransactions(QObject *parent = nullptr);
    explicit TdmTransactions(TdmXBQClient &dataModule, QObject *parent = nullptr);
    ~TdmTransactions() override;

    Db::ClientDataSet &qryTransactionOverview() { return *m_qryTransactionOverview; }

private:
    Db::ClientDataSet *m_qryTransactionOverview = nullptr; // child
};

// Created by the main program after the main window (null before).
extern TdmTransactions *dmTransactions;
