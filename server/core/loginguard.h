#pragma once

#include "core/limits.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

namespace Server {

// Limits password checks, so that guessing costs time whatever the number of connections, while
// a right password from a shared address is not held up by others' failures:
// - per login name: at most Limits::freeLoginFailures checks that are running or failed within
//   the last Limits::loginWindowMs (5 a minute); further attempts wait their turn in order, at
//   most Limits::maxWaitingLogins of them, beyond which an attempt is refused at once;
// - per address, over all names: at most Limits::addressLoginChecks in the same window, beyond
//   which an attempt is refused at once.
// An attempt counts from the moment it is admitted; a check that finds the right password stops
// counting when it ends, so only failures use up the rate. Not thread-safe: the server's thread.
class LoginGuard
{
public:
    explicit LoginGuard(const Limits &limits);

    // Admits an attempt: `check` runs once a turn of the name is free (at once, or later from
    // the event loop). False when the attempt is refused; `check` then never runs.
    bool admit(const QString &loginName, const QString &address, std::function<void()> check);
    // An admitted attempt's check ended; `failed`: an unknown name or a wrong password.
    void finished(const QString &loginName, const QString &address, bool failed);
    // Attempts waiting for a turn of the name.
    int waiting(const QString &loginName) const;

private:
    struct Counts
    {
        int running = 0;
        std::deque<qint64> failures; // when, in ms of m_clock
        std::deque<std::function<void()>> waiting;
    };
    void forgetOld(Counts &counts, qint64 nowMs) const;
    void startWaiting(const QString &loginName);
    void startAllWaiting();
    void sweep(qint64 nowMs);

    const Limits &m_limits;
    QElapsedTimer m_clock;
    QTimer m_timer; // while attempts wait: looks again for free turns
    qint64 m_lastSweepMs = 0;
    QHash<QString, Counts> m_byName;
    QHash<QString, Counts> m_byAddress;
};

} // namespace Server
