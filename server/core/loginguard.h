#pragma once

#include "core/limits.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <tuple>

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
//   network before is not held up by this one, nor at an address it logged in from by the
//   name's checks from that network.
// An attempt that would pass a limit is held: the caller answers it at once with the time after
// which to try again, and the guard books that turn for the name and address, so that others
// who come later do not take it. Turns go by priority: attempts from known addresses first, then
// those from the address that used the fewest checks (over all names, its held attempts and booked
// turns counted, so that one that sprays or asks again and again goes last), then the one that
// asked first;
// an attempt counts the turns booked by those before it and takes no notice of the others, whose
// turn it may take (they are told a later one when they come back). One booking per name and
// address: a second attempt from there is told the same turn.
// Not thread-safe: the server's thread.
class LoginGuard
{
public:
    enum class Outcome { NotChecked, Failed, Succeeded };
    // Whether the attempt may be checked now; else when to send it again (ms, at least 1).
    struct Admission
    {
        bool check = false;
        qint64 retryAfterMs = 0;
    };

    // `clock` gives the time in ms (for tests); by default the time since construction.
    explicit LoginGuard(const Limits &limits, std::function<qint64()> clock = {});

    // An attempt that may be checked counts at once; its caller reports finished() once.
    Admission admit(const QString &loginName, const QString &address);
    // An admitted attempt's check ended. Failed: an unknown name or a wrong password.
    void finished(const QString &loginName, const QString &address, Outcome outcome);
    // The name logged in from this address before (as a right password in finished() tells).
    void remember(const QString &loginName, const QString &address);
    bool knows(const QString &loginName, const QString &address) const;
    // Turns booked for attempts told to come back, of one name.
    int booked(const QString &loginName) const;

    // The network an address belongs to: 127.0.0.0/8 (and ::1) as one, an IPv4 /24, an IPv6 /64.
    static QString networkOf(const QString &address);

    // A check running now is expected to end within this time.
    static constexpr qint64 CheckMs = 250;
    // A booked turn is kept this long for the one told to come back.
    static constexpr qint64 GraceMs = 10000;

private:
    // Address: the address over all names; counted for the turns' order, not limited.
    enum Scope { Name, NameAndNetwork, NameAndAddress, Network, Address, Scopes };
    using Keys = std::array<QString, Scopes>;
    struct Counts
    {
        int running = 0;
        std::deque<qint64> failures; // when, in ms of m_clock
        std::deque<qint64> held;     // attempts held, of an address (all names)
    };
    struct Attempt
    {
        QString loginName;
        Keys keys;
        bool knownAddress = false; // the name logged in from the address before
        bool knownNetwork = false; // ... from the network
        int used = 0; // checks, held attempts and booked turns of the address when it asked
        qint64 order = 0;
        qint64 dueMs = 0;   // when booked
        qint64 askedMs = 0; // when it was told
        bool applies(int scope) const
        {
            return !((scope == Network && knownNetwork) ||
                     (scope == NameAndNetwork && knownAddress) || scope == Address);
        }
        bool before(const Attempt &other) const
        {
            return std::tuple(!knownAddress, used, order) <
                   std::tuple(!other.knownAddress, other.used, other.order);
        }
    };

    static Keys keysOf(const QString &loginName, const QString &address);
    int limitOf(Scope scope) const;
    int load(const QString &key, qint64 nowMs);
    // Checks, held attempts and booked turns of the address within the window, over all names.
    int used(const Attempt &attempt, qint64 nowMs);
    Admission hold(const Attempt &attempt, qint64 nowMs, qint64 retryAfterMs);
    // Whether a check of `attempt` starting at `t` keeps every scope within its limit for the
    // window it may count, with the turns booked before it.
    bool fits(const Attempt &attempt, qint64 t, qint64 nowMs) const;
    void sweep(qint64 nowMs);

    const Limits &m_limits;
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;
    qint64 m_lastSweepMs = 0;
    qint64 m_nextOrder = 0;
    QHash<QString, Counts> m_counts;    // by scope key
    QHash<QString, Attempt> m_bookings; // by the key of the name and address
    QSet<QString> m_known; // keys of the name and address, name and network of right passwords
};

} // namespace Server
