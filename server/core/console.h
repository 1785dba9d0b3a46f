#pragma once

#include <QString>

namespace Server {

class AppServer;

// The operator's commands, one per line on appserver's standard input (docs/server.md):
//   state N                          auction state 0-3, broadcast "APPMODE;N"
//   nextmatch [DD-MM-YYYY] HH:MM[:SS] next match (today when no date), "NEXTMATCH;..."
//   catalog DD-MM-YYYY [DD-MM-YYYY]   catalogue date and next catalogue date (default: the day
//                                     after), "CATALOG;..." and "NEXTCATALOG;..."
//   limit LOGIN T|F CENTS CENTS       coded message 2 to that user
//   broadcast TEXT                    any broadcast text
//   system on|off                     off refuses logins with code 5
//   newsletter on|off                 off: no newsletter active; on: the newest one active
//   version VERSION LOCATION          a newer client version and where to get it
//   stop                              stops the server
//   help                              the list above
// Runs on the server thread. Returns the reply line: "ok: " and what was done, or "fout: ",
// what was wrong and the command's form.
QString executeConsoleCommand(AppServer &server, const QString &line);

} // namespace Server
