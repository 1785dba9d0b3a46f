#pragma once

#include "providers/applyupdates.h"

#include <QCborMap>
#include <QList>
#include <QStringList>

namespace Providers {

// What an "apply" request asks: the names of its fields and the changes, as sent.
struct ApplyRequest
{
    QStringList fieldNames;
    QList<Change> changes;
};

// Reads the field list (each a definition [name, type, size, key] or just the name) and the
// changes of an apply request. Throws Server::ServerError for a field that has no name or a
// change whose operation is not 'i', 'u' or 'd'.
ApplyRequest decodeApplyRequest(const QCborMap &message);

} // namespace Providers
