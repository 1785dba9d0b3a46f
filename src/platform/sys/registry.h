#pragma once

#include <QString>

namespace Sys {

enum class RegistryRoot { CurrentUser, LocalMachine };

// Writes Name := Value as a string under Key (a path of "\"-separated names, "SOFTWARE\XBQ") of
// Root, creating the key when it is missing. On Windows that is the registry; elsewhere the
// desktop's settings store of the same scope (QSettings' native format), where the key's path
// names the file: CurrentUser "SOFTWARE\XBQ" is "SOFTWARE/XBQ.conf" under the user's
// configuration folder, with Name as its key. False when the key could not be written.
bool writeRegistryString(RegistryRoot root, const QString &key, const QString &name,
                         const QString &value);

// The value written there, or an empty text (other programs read it; the client never does).
QString readRegistryString(RegistryRoot root, const QString &key, const QString &name);

} // namespace Sys
