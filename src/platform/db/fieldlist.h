#pragma once

#include <QStringView>

namespace Db {

class ClientDataSet;

// Declares fields from a compact list, blank-separated "name:code": i integer, a auto-increment,
// f float, b Boolean, d date-time, B blob, m memo, s<n> string of n characters; "*" after the code
// marks a key field. A malformed list is a programming error: DataSetError.
void declareFields(ClientDataSet &dataSet, QStringView fields);

} // namespace Db
