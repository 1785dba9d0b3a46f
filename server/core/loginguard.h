#pragma once

#include "core/limits.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

namespace Server {

// Counts failed logins per login name and per address, so that guessing passwords costs time:
// after Limits::freeLoginFailures failures an attempt waits, twice as long for each further
// failure. A successful login clears both counts; a count unused for an hour is forgotten.
class LoginGuard
{
public:
    explicit LoginGuard(const Limits &limits);

    // How long an attempt for this name from this address must wait first, in ms.
    int delayMs(const QString &loginName, const QString &address);
    // The number of failures counted for the name or the address, whichever is higher.
    int failures(const QString &loginName, const QString &address);
    void failed(const QString &loginName, const QString &address);
    void succeeded(const QString &loginName, const QString &address);

private:
    struct Count
    {
        int failures = 0;
        QElapsedTimer last;
    };
    int countOf(QHash<QString, Count> &counts, const QString &key);
    void forgetOld();

    const Limits &m_limits;
    QHash<QString, Count> m_byName;
    QHash<QString, Count> m_byAddress;
};

} // namespace Server
