#pragma once

#include <QObject>
#include <QString>

namespace Db {
class ClientDataSet;
class ServerLink;
} // namespace Db

// The data module's eleven provider datasets with their providers, parameters, edit modes, local
// filter and broadcast handlers; all registered for provider broadcasts when they open.
class ProviderDataSets : public QObject
{
    Q_OBJECT

public:
    ProviderDataSets(Db::ServerLink *link, QObject *parent);

    // The lot query of the start and the query that re-reads one lot, for a login id.
    static QString supplyQuery(int loginUserID);
    static QString supplyRowQuery(int loginUserID);
    static QString bidRowQuery(); // "SELECT * FROM VWALLBIDS WITH (NOLOCK)"

    // The login id whose remark column a re-read lot carries.
    void setLoginUserID(int id) { m_loginUserID = id; }
    int loginUserID() const { return m_loginUserID; }

    Db::ClientDataSet *tblSupplyFilteredKoper = nullptr; // children, all of them
    Db::ClientDataSet *tblBidsFilteredKoper = nullptr;
    Db::ClientDataSet *tblTransactionsFilteredKoper = nullptr;
    Db::ClientDataSet *tblSupplyRequestUser = nullptr;
    Db::ClientDataSet *tblBiedPercentage = nullptr;
    Db::ClientDataSet *tblNewsletter = nullptr;
    Db::ClientDataSet *tblUsers = nullptr;
    Db::ClientDataSet *tblCultivars = nullptr;
    Db::ClientDataSet *tblEmballage = nullptr;
    Db::ClientDataSet *tblSize = nullptr;
    Db::ClientDataSet *tblSex = nullptr;
    Db::ClientDataSet *tblDivision = nullptr; // lookup source of tblCultivars only; never opened

    // The bids' edit or their pending changes may have ended (an apply ran): a reload of the bids
    // that waited for that runs as soon as the event loop turns.
    void bidsMayReload();

private:
    Db::ClientDataSet *create(const char *name, const char *provider, bool readOnly,
                              const char *fields);
    void connectHandlers();
    // The reload of the bids that a broadcast of bid totals asked for, unless a bid is being
    // edited or changes are pending.
    void reloadBids();

    int m_loginUserID = 0;
    bool m_bidsReloadWanted = false; // a broadcast asked for a bids reload not yet run
};
