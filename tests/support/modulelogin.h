#pragma once

#include <QString>

class TdmXBQClient;

struct LoginOutcome
{
    bool answered = false;
    bool verified = false;
};

// Points the data module's socket at the server on this machine, logs in and waits until the
// module has handled the login answer (its OnLoginResult has run).
LoginOutcome logInModule(TdmXBQClient &module, quint16 port, const QString &user,
                         const QString &password, int timeoutMs = 15000);
