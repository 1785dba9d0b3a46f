#include "data/supplyrowrefresh.h"

#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"

void RefreshSupplySQL(int LoginUserID)
{
    try {
        if (!dmXBQClient)
            return;
        Db::ClientDataSet &lots = dmXBQClient->tblSupplyFilteredKoper();
        if (lots.isActive() && lots.recNo() >= 0)
            lots.refetchRow(TdmXBQClient::SupplyRowQuery(LoginUserID));
    } catch (...) {
        // The lot shows its old values until the next broadcast or refresh.
    }
}
