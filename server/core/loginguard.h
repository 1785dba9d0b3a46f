#pragma once

#include "core/limits.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

namespace Server {

// Limits the rate of password checks, so that guessing costs time whatever the number of
// connections, while a right password from a shared address is not held up by others' failures:
// - per login name: Limits::freeLoginFailures checks at once, then one per Limits::loginDelayMs
//   (5 a minute by default);
// - per address, over all names: the same at a much higher rate (Limits::addressLoginChecks at
//   once, then one per Limits::addressLoginIntervalMs).
// An attempt is counted when it is admitted, before its check; a successful login gives its turn
// back, so only failures use up the rate. An attempt whose turn lies further ahead than
// Limits::maxLoginDelayMs is refused without a check. Not thread-safe: the server's thread only.
class LoginGuard
{
public:
    explicit LoginGuard(const Limits &limits);

    // Counts an attempt and tells how many ms it must wait before its check (0: at once), or -1
    // when it is refused without a check (it is then not counted).
    int admit(const QString &loginName, const QString &address);
    // The check of an admitted attempt found the right password.
    void succeeded(const QString &loginName, const QString &address);

private:
    // One rate, kept as the moment from which a turn is free again (the generic cell rate
    // algorithm): `burst` turns at once, then one per `intervalMs`.
    struct Rate
    {
        qint64 freeFromMs = 0;
    };
    static qint64 startOf(const Rate &rate, qint64 nowMs, int burst, int intervalMs);
    void forgetOld(qint64 nowMs);

    const Limits &m_limits;
    QElapsedTimer m_clock;
    qint64 m_lastCleanMs = 0;
    QHash<QString, Rate> m_byName;
    QHash<QString, Rate> m_byAddress;
};

} // namespace Server
