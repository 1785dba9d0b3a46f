/*
 * Turns each entry of the parsed compact field list into one addField call, in list order.
 */
#include "platform/db/fieldlist.h"

#include "platform/db/clientdataset.h"
#include "platform/net/fieldlist.h"

namespace Db {

void declareFields(ClientDataSet &dataSet, QStringView fields)
{
    for (const Net::FieldDef &f : Net::parseFieldList(fields))
        dataSet.addField(f.name, f.type, f.size, f.key);
}

} // namespace Db
