/*
 * Hands out the data module's eleven provider datasets and its two lot-query helpers by forwarding
 * each call to one ProviderDataSets object. That object is built on the first call to any dataset
 * accessor or to SetSupplyLoginUserID, and then reused for the rest of the run.
 */
#include "data/unclientdatamodule.h"

#include "data/providerdatasets.h"
#include "platform/db/clientdataset.h"
#include "platform/db/socketlink.h"

ProviderDataSets &TdmXBQClient::providerDataSets()
{
    // The link is made first because the ProviderDataSets constructor takes it. Both become
    // children of the module, and m_dataSetLink is set only here, so it is non-null whenever
    // m_providerDataSets is.
    if (!m_providerDataSets) {
        m_dataSetLink = new Db::SocketLink(m_socket.get(), this);
        m_providerDataSets = new ProviderDataSets(m_dataSetLink, this);
    }
    return *m_providerDataSets;
}

Db::ClientDataSet &TdmXBQClient::tblSupplyFilteredKoper()
{
    return *providerDataSets().tblSupplyFilteredKoper;
}

Db::ClientDataSet &TdmXBQClient::tblBidsFilteredKoper()
{
    return *providerDataSets().tblBidsFilteredKoper;
}

Db::ClientDataSet &TdmXBQClient::tblTransactionsFilteredKoper()
{
    return *providerDataSets().tblTransactionsFilteredKoper;
}

Db::ClientDataSet &TdmXBQClient::tblSupplyRequestUser()
{
    return *providerDataSets().tblSupplyRequestUser;
}

Db::ClientDataSet &TdmXBQClient::tblBiedPercentage()
{
    return *providerDataSets().tblBiedPercentage;
}

Db::ClientDataSet &TdmXBQClient::tblNewsletter()
{
    return *providerDataSets().tblNewsletter;
}

Db::ClientDataSet &TdmXBQClient::tblUsers()
{
    return *providerDataSets().tblUsers;
}

Db::ClientDataSet &TdmXBQClient::tblCultivars()
{
    return *providerDataSets().tblCultivars;
}

Db::ClientDataSet &TdmXBQClient::tblEmballage()
{
    return *providerDataSets().tblEmballage;
}

Db::ClientDataSet &TdmXBQClient::tblSize()
{
    return *providerDataSets().tblSize;
}

Db::ClientDataSet &TdmXBQClient::tblSex()
{
    return *providerDataSets().tblSex;
}

// Static, so it neither needs nor creates the provider datasets; SetSupplyLoginUserID below does
// build them on its first call.
QString TdmXBQClient::SupplyQuery(int LoginUserID)
{
    return ProviderDataSets::supplyQuery(LoginUserID);
}

QString TdmXBQClient::SupplyRowQuery(int LoginUserID)
{
    return ProviderDataSets::supplyRowQuery(LoginUserID);
}

void TdmXBQClient::SetSupplyLoginUserID(int LoginUserID)
{
    providerDataSets().setLoginUserID(LoginUserID);
}
