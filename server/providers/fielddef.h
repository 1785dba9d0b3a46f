#pragma once

#include "platform/net/fieldlist.h"

#include <QStringView>

namespace Providers {

using FieldList = Net::FieldDefs;

// The compact field lists ("splid:i* splcultivar:s32") are read as the client reads them.
using Net::parseFieldList;

// Index of the field named `name` (ASCII case-insensitive), or -1.
int indexOfField(const FieldList &fields, QStringView name);

} // namespace Providers
