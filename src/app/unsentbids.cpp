/*
 * Walks every row of the buyer's filtered bids and reads its bidsendtoxbq value; the first false
 * value answers true, as do a missing column and any exception.
 */
#include "app/unsentbids.h"

#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"

bool HasUnsentBids()
{
    try {
        Db::ClientDataSet &bids = dmXBQClient->tblBidsFilteredKoper();
        if (!bids.isActive())
            return false;
        // Read without moving, so the current bid stays where it was.
        const int sent = bids.fieldIndex(u"bidsendtoxbq");
        if (sent < 0)
            return true;
        for (int position = 0; position < bids.recordCount(); ++position) {
            if (!bids.value(position, sent).toBool())
                return true;
        }
        return false;
    } catch (...) {
        return true;
    }
}
