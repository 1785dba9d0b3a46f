/*
 * Fills one new demand row of owner with fixed code values, status 1 and the current time, then
 * posts it so that the applyUpdates after it sends the row to the server.
 */
#include "support/demandrow.h"

#include "platform/db/clientdataset.h"
#include "platform/rtl/datetime.h"

void applyNewDemand(Db::ClientDataSet &demands, int owner)
{
    demands.append();
    demands.fieldByName(u"srquserid").setInteger(owner);
    demands.fieldByName(u"srqsex").setString(QStringLiteral("1"));
    demands.fieldByName(u"srqcultivar").setString(QStringLiteral("1"));
    demands.fieldByName(u"srqsize").setString(QStringLiteral("1"));
    demands.fieldByName(u"srqstatus").setInteger(1);
    demands.fieldByName(u"srqrequestdate").setDateTime(Rtl::DateTime::now());
    demands.post();
    demands.applyUpdates();
}
