#pragma once

#include "platform/net/datatype.h"

#include <QString>

namespace Db {

class ClientDataSet;

// The value types a dataset field can hold are the wire's types.
using FieldType = Net::DataType;

bool isTextType(FieldType type);     // String, Memo
bool isVariableType(FieldType type); // String, Memo, Blob: stored out of line

// One declared field: the wire's definition and, for a lookup field, where its value comes from.
// A lookup field holds no data of its own: it reads `lookupResultField` of the row of
// `lookupDataSet` whose `lookupKeyField` equals this row's `keyField` (empty while that dataset is
// closed).
struct FieldDef : Net::FieldDef
{
    FieldDef() = default;
    explicit FieldDef(const Net::FieldDef &wire)
        : Net::FieldDef(wire)
    {}

    ClientDataSet *lookupDataSet = nullptr;
    QString keyField;
    QString lookupKeyField;
    QString lookupResultField;

    bool isLookup() const { return !lookupResultField.isEmpty(); }
};

} // namespace Db
