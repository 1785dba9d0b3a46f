#pragma once

#include <QStringView>

namespace Db {

class ClientDataSet;

// Declares fields from a compact list as Net::parseFieldList reads it ("splid:i* splcultivar:s32").
// A malformed list is a programming error: std::invalid_argument.
void declareFields(ClientDataSet &dataSet, QStringView fields);

} // namespace Db
