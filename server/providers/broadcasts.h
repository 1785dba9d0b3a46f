#pragma once

#include "providers/applyupdates.h"

namespace Server {
class AppServer;
}

namespace Providers {

// Sends the changed rows of `provider` to every logged-in session registered on it whose provider
// filter matches the row (a deleted row as it stood), the session that made the change included:
// one message {t: "rows", provider, fields, changes: [{op, row}]} per session. Call on the
// server's thread, as a step after the change's answer (Request::afterAnswer), so that a client
// has its apply answer, with the generated keys, before the rows.
void broadcastChangedRows(Server::AppServer &server, const ProviderDef &provider,
                          const QList<ChangedRow> &rows);

} // namespace Providers
