#pragma once

#include "providers/applyupdates.h"

namespace Server {
class AppServer;
}

namespace Providers {

// Sends the changed rows of `provider` to every logged-in session registered on it whose provider
// filter matches the row (a deleted row as it stood), the session that made the change included:
// one message {t: "rows", provider, fields, changes: [{op, row}]} per session. Sent after the
// current request's answer (queued on the server's thread), so a client has its apply answer,
// with the generated keys, before the rows. Call on the server's thread.
void broadcastChangedRows(Server::AppServer &server, const ProviderDef &provider,
                          const QList<ChangedRow> &rows);

// For changes made outside an apply (stored procedures): reads the rows with these keys through
// the provider's row query and broadcasts them with `op` ('i' or 'u'). For 'd' read the rows with
// readProviderRow before deleting and call broadcastChangedRows. Throws std::runtime_error.
void broadcastKeys(Server::AppServer &server, const ProviderDef &provider, char op,
                   const QList<qint64> &keys, const QueryContext &context);

} // namespace Providers
