#pragma once

#include "platform/net/datatype.h"

#include <QStringView>

namespace Providers {

using FieldList = Net::FieldDefs;

// A compact field list: blank-separated "name:code", code one of i (integer), a (auto-increment),
// f (float), b (Boolean), d (date-time), B (blob), m (memo), s<n> (string of n characters); a
// trailing "*" marks a key column. Throws std::invalid_argument on a malformed list, which is a
// programming error in the declarations.
FieldList parseFieldList(const char *declaration);

// Index of the field named `name` (ASCII case-insensitive), or -1.
int indexOfField(const FieldList &fields, QStringView name);

} // namespace Providers
