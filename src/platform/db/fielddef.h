#pragma once

#include <QString>

namespace Db {

class ClientDataSet;

// The value types a dataset field can hold; the names follow the wire protocol's type names.
enum class FieldType { Integer, AutoInc, Float, Boolean, String, DateTime, Blob, Memo };

// The wire name of a type ("integer", "autoinc", ...); fieldTypeFromName returns false for an
// unknown one.
QString fieldTypeName(FieldType type);
bool fieldTypeFromName(const QString &name, FieldType *type);

bool isTextType(FieldType type);     // String, Memo
bool isVariableType(FieldType type); // String, Memo, Blob: stored out of line

// One declared field. A lookup field holds no data of its own: it reads `lookupResultField` of the
// row of `lookupDataSet` whose `lookupKeyField` equals this row's `keyField` (empty while that
// dataset is closed).
struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters for String, 0 otherwise
    bool key = false;

    ClientDataSet *lookupDataSet = nullptr;
    QString keyField;
    QString lookupKeyField;
    QString lookupResultField;

    bool isLookup() const { return !lookupResultField.isEmpty(); }
};

} // namespace Db
