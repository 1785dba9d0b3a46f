#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace Providers {

// The value types of the wire protocol's field definitions.
enum class FieldType { Integer, Float, Boolean, String, DateTime, Blob, Memo, AutoInc };

struct FieldDef
{
    QByteArray name; // spelled as the client declares it
    FieldType type = FieldType::String;
    int size = 0; // characters for strings, 0 otherwise
    bool key = false;
};

using FieldList = QList<FieldDef>;

// The type's name on the wire: "integer", "float", "boolean", "string", "datetime", "blob",
// "memo", "autoinc".
const char *wireTypeName(FieldType type);

// A compact field list: blank-separated "name:code", code one of i (integer), a (auto-increment),
// f (float), b (Boolean), d (date-time), B (blob), m (memo), s<n> (string of n); a trailing "*"
// marks a key column. Throws std::invalid_argument on a malformed list, which is a programming
// error in the declarations.
FieldList parseFieldList(const char *spec);

// Index of the field named `name` (ASCII case-insensitive), or -1.
int indexOfField(const FieldList &fields, QByteArrayView name);

} // namespace Providers
