#pragma once

#include "core/limits.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <vector>

namespace Server {

// Limits password checks so that guessing costs time, without letting anyone lock another out.
// A check is counted in four scopes from the moment it starts until it ends, and a failed one
// stays counted for Limits::loginWindowMs:
// - the login name, over all addresses (Limits::loginChecksPerName);
// - the name from one network (Limits::loginChecksPerNameAndNetwork) and from one address
//   (Limits::loginChecksPerNameAndAddress), fewer than the name's, so that a flood from one
//   place leaves checks of the name to the others;
// - the network, over all names (Limits::loginChecksPerNetwork), so that spraying names from many
//   addresses of one network gets no more than from one address. A name that logged in from a
//   network before is not held up by this one.
// An attempt that would pass a limit waits (it is answered later), never holding a thread; when
// checks free up, the attempts from known addresses go first, then those from the addresses that
// used the fewest. Only beyond
// Limits::waitingLoginsPerAddress waiting attempts of one name and address is an attempt refused.
// Not thread-safe: the server's thread.
class LoginGuard
{
public:
    enum class Outcome { NotChecked, Failed, Succeeded };

    explicit LoginGuard(const Limits &limits);

    // Admits an attempt: `check` runs once every scope has room (at once, or later from the
    // event loop). False when the attempt is refused; `check` then never runs.
    bool admit(const QString &loginName, const QString &address, std::function<void()> check);
    // An admitted attempt's check ended. Failed: an unknown name or a wrong password.
    void finished(const QString &loginName, const QString &address, Outcome outcome);
    // Attempts waiting for room, of one name.
    int waiting(const QString &loginName) const;

    // The network an address belongs to: 127.0.0.0/8 (and ::1) as one, an IPv4 /24, an IPv6 /64.
    static QString networkOf(const QString &address);

private:
    enum Scope { Name, NameAndNetwork, NameAndAddress, Network, Scopes };
    using Keys = std::array<QString, Scopes>;
    struct Counts
    {
        int running = 0;
        std::deque<qint64> failures; // when, in ms of m_clock
    };
    struct Attempt
    {
        QString loginName;
        Keys keys;
        bool knownAddress = false; // the name logged in from the address before
        bool knownNetwork = false; // ... from the network
        qint64 order = 0;
        std::function<void()> check;
    };

    static Keys keysOf(const QString &loginName, const QString &address);
    int limitOf(Scope scope) const;
    int load(const QString &key, qint64 nowMs);
    bool hasRoom(const Attempt &attempt, qint64 nowMs);
    void startWaiting();
    void sweep(qint64 nowMs);

    const Limits &m_limits;
    QElapsedTimer m_clock;
    QTimer m_timer; // while attempts wait: looks again for room as failures age
    qint64 m_lastSweepMs = 0;
    qint64 m_nextOrder = 0;
    QHash<QString, Counts> m_counts; // by scope key
    std::vector<Attempt> m_waiting;
    QSet<QString> m_known; // keys of the name and address, name and network of right passwords
};

} // namespace Server
