#pragma once

#include "providers/applyupdates.h"

#include <functional>

namespace Server {
class AppServer;
class Session;
} // namespace Server

namespace Providers {

// The users whose rows a session may receive: its user and the end buyers of his active links.
using SessionUsers = std::function<const QSet<qint64> &(const Server::Session &session)>;

// Sends the changed rows of `provider` to every logged-in session registered on it whose provider
// filter matches the row (a deleted row as it stood) and, for a bid or a demand, whose `users`
// hold the row's buyer, the session that made the change included: one message {t: "rows",
// provider, fields, changes: [{op, row}]} per session. Call on the server's thread, after the
// change's answer, so that a client has its apply answer, with the generated keys, before the
// rows.
void broadcastChangedRows(Server::AppServer &server, const ProviderDef &provider,
                          const QList<ChangedRow> &rows, const SessionUsers &users);

} // namespace Providers
