#pragma once

#include "platform/sys/registry.h"

#include <QString>

// Writes Name := Value as a string under Key of Root, creating the key when missing; a key that
// cannot be opened or created is skipped without a message.
void WriteRegistryString(Sys::RegistryRoot Root, const QString &Key, const QString &Name,
                         const QString &Value);

// Starts a new instance of the program and ends this one, without the closing question. The new
// instance gets the parameters of this one, each whole, followed by "-RESTART", and the
// executable's folder as its working folder. A failure to start it is not reported.
void RestartApplication();
