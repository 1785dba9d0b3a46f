/*
 * Decides whether a password check may start now. admit() returns an admission, or books a later
 * turn and answers with a wait. finished() ends the count of an admitted check and records a
 * failure or remembers a success. All state sits in three tables: counts per scope key, bookings
 * per name and address, and known keys. Each admitted attempt must be followed by exactly one
 * finished(). sweep() runs from admit() at most once a second and drops entries whose window has
 * passed.
 */
#include "core/loginguard.h"

#include <QHostAddress>

#include <algorithm>
#include <limits>
#include <vector>

namespace Server {

LoginGuard::LoginGuard(const Limits &limits, std::function<qint64()> clock)
    : m_limits(limits)
    , m_clock(std::move(clock))
{
    // The timer starts before any call to the default clock, so times count from construction.
    m_elapsed.start();
    if (!m_clock)
        m_clock = [this] { return m_elapsed.elapsed(); };
}

QString LoginGuard::networkOf(const QString &address)
{
    const QHostAddress host(address);
    // Every loopback address maps to the same key, whatever its family.
    if (host.isLoopback())
        return QStringLiteral("loopback");
    bool v4 = false;
    const quint32 ip = host.toIPv4Address(&v4); // also an IPv4-mapped IPv6 address
    if (v4)
        return QHostAddress(ip & 0xFFFFFF00u).toString() + QStringLiteral("/24");
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        Q_IPV6ADDR bytes = host.toIPv6Address();
        // Zeroes the last eight bytes, which leaves the /64 prefix. An address that is neither
        // IPv4 nor IPv6 is returned unchanged.
        std::fill(bytes.c + 8, bytes.c + 16, quint8(0));
        return QHostAddress(bytes).toString() + QStringLiteral("/64");
    }
    return address;
}

LoginGuard::Keys LoginGuard::keysOf(const QString &loginName, const QString &address)
{
    // Separated by a character no name holds, so that no two pairs share a key.
    const QString network = networkOf(address);
    const QChar sep(0x1F);
    // The keys are listed in the order of Scope (Name, NameAndNetwork, NameAndAddress, Network,
    // Address), so keys[s] is the key for scope s.
    return {QStringLiteral("n") + sep + loginName,
            QStringLiteral("m") + sep + loginName + sep + network,
            QStringLiteral("a") + sep + loginName + sep + address,
            QStringLiteral("w") + sep + network, QStringLiteral("s") + sep + address};
}

int LoginGuard::limitOf(Scope scope) const
{
    switch (scope) {
    case Name:
        return m_limits.loginChecksPerName;
    case NameAndNetwork:
        return m_limits.loginChecksPerNameAndNetwork;
    case NameAndAddress:
        return m_limits.loginChecksPerNameAndAddress;
    case Address:
    // Address only sets the order of turns and is never limited; Scopes is not a real scope.
    case Scopes:
        return std::numeric_limits<int>::max();
    case Network:
        break;
    }
    return m_limits.loginChecksPerNetwork;
}

int LoginGuard::load(const QString &key, qint64 nowMs)
{
    const auto it = m_counts.find(key);
    if (it == m_counts.end())
        return 0;
    auto &failures = it->failures;
    // Failures are pushed in clock order, so expired ones sit at the front. The pruning here is
    // why admit() calls load() before it reads failures.
    while (!failures.empty() && nowMs - failures.front() >= m_limits.loginWindowMs)
        failures.pop_front();
    return it->running + int(failures.size());
}

bool LoginGuard::fits(const Attempt &attempt, qint64 t, qint64 nowMs) const
{
    const qint64 window = m_limits.loginWindowMs;
    for (int s = 0; s < Scopes; ++s) {
        if (!attempt.applies(s))
            continue;
        const QString &key = attempt.keys[s];
        const Counts counts = m_counts.value(key);
        std::vector<qint64> booked;
        for (const Attempt &b : m_bookings) {
            if (b.keys[s] == key && b.applies(s) && b.before(attempt))
                booked.push_back(b.dueMs);
        }
        // A check at t counts until t + window; the load only rises where a booked turn starts.
        std::vector<qint64> points{t};
        for (qint64 d : booked) {
            if (d > t && d < t + window)
                points.push_back(d);
        }
        for (qint64 u : points) {
            // A running check counts only until now + CheckMs, since it is expected to have ended
            // by then. Example with limit 3: two recent failures and one earlier booking due in 5
            // s give 2 at t = now but 3 at now + 5000, so now does not fit.
            int occupied = u < nowMs + CheckMs ? counts.running : 0;
            occupied += int(std::count_if(counts.failures.cbegin(), counts.failures.cend(),
                                          [&](qint64 f) { return f > u - window; }));
            occupied += int(std::count_if(booked.cbegin(), booked.cend(),
                                          [&](qint64 d) { return d <= u && u < d + window; }));
            if (occupied >= limitOf(Scope(s)))
                return false;
        }
    }
    return true;
}

LoginGuard::Admission LoginGuard::admit(const QString &loginName, const QString &address)
{
    const qint64 now = m_clock();
    // Sweeping at most once a second keeps the cost of admit() bounded.
    if (now - m_lastSweepMs >= 1000)
        sweep(now);
    Attempt attempt;
    attempt.loginName = loginName;
    attempt.keys = keysOf(loginName, address);
    attempt.knownAddress = m_known.contains(attempt.keys[NameAndAddress]);
    attempt.knownNetwork = m_known.contains(attempt.keys[NameAndNetwork]);
    // The one told to come back keeps his place; asked again well before his turn, he is
    // weighed with what he asked meanwhile.
    const auto own = m_bookings.constFind(attempt.keys[NameAndAddress]);
    const bool booked = own != m_bookings.cend();
    // Coming back counts as on time from a tenth of the wait plus CheckMs before the due time.
    // Asked at 0 and due at 10000, that is from 8750; an on-time attempt keeps its earlier used
    // count.
    const bool onTime = booked && now >= own->dueMs - ((own->dueMs - own->askedMs) / 10 + CheckMs);
    attempt.order = booked ? own->order : m_nextOrder++;
    const int usedThen = booked ? own->used : 0;
    // The attempt's own booking is removed first, so neither used() nor fits() counts it against
    // itself.
    m_bookings.remove(attempt.keys[NameAndAddress]);
    attempt.used = onTime ? usedThen : used(attempt, now);

    // The moments the load can fall: a failure or a booked turn leaves the window, the running
    // checks end.
    const qint64 window = m_limits.loginWindowMs;
    // The load can only fall at the candidate times, so the earliest one that fits within a window
    // is the earliest possible turn.
    std::vector<qint64> candidates{now, now + CheckMs};
    for (int s = 0; s < Scopes; ++s) {
        if (!attempt.applies(s))
            continue;
        load(attempt.keys[s], now);
        for (qint64 f : m_counts.value(attempt.keys[s]).failures)
            candidates.push_back(f + window);
        for (const Attempt &b : m_bookings) {
            if (b.keys[s] == attempt.keys[s] && b.applies(s) && b.before(attempt))
                candidates.push_back(b.dueMs + window);
        }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (qint64 t : candidates) {
        if (t < now || t > now + window)
            continue;
        if (!fits(attempt, t, now))
            continue;
        if (t == now) {
            for (const QString &key : attempt.keys)
                ++m_counts[key].running;
            return {true, 0};
        }
        attempt.dueMs = t;
        attempt.askedMs = now;
        m_bookings.insert(attempt.keys[NameAndAddress], attempt);
        return hold(attempt, now, t - now);
    }
    // No turn within a window: asked again then, it is weighed afresh.
    return hold(attempt, now, window);
}

LoginGuard::Admission LoginGuard::hold(const Attempt &attempt, qint64 nowMs, qint64 retryAfterMs)
{
    // Held times are kept under the address key, so an address that is often held counts higher in
    // used() and gets its turns later.
    m_counts[attempt.keys[Address]].held.push_back(nowMs);
    return {false, retryAfterMs};
}

int LoginGuard::used(const Attempt &attempt, qint64 nowMs)
{
    const QString &key = attempt.keys[Address];
    int n = load(key, nowMs);
    const auto it = m_counts.find(key);
    if (it != m_counts.end()) {
        auto &held = it->held;
        while (!held.empty() && nowMs - held.front() >= m_limits.loginWindowMs)
            held.pop_front();
        n += int(held.size());
    }
    // The address's own bookings count as well, so asking again and again does not improve its
    // place.
    return n + int(std::count_if(m_bookings.cbegin(), m_bookings.cend(),
                                 [&](const Attempt &b) { return b.keys[Address] == key; }));
}

void LoginGuard::finished(const QString &loginName, const QString &address, Outcome outcome)
{
    const qint64 now = m_clock();
    const Keys keys = keysOf(loginName, address);
    for (const QString &key : keys) {
        Counts &counts = m_counts[key];
        // The count is clamped at 0 so that an extra finished() cannot drive it negative.
        // NotChecked only frees the running count.
        counts.running = std::max(0, counts.running - 1);
        if (outcome == Outcome::Failed)
            counts.failures.push_back(now);
    }
    if (outcome == Outcome::Succeeded)
        remember(loginName, address);
}

void LoginGuard::remember(const QString &loginName, const QString &address)
{
    const Keys keys = keysOf(loginName, address);
    // admit() reads these two keys to set knownAddress and knownNetwork, which lift the
    // NameAndNetwork and Network limits through applies().
    m_known.insert(keys[NameAndAddress]);
    m_known.insert(keys[NameAndNetwork]);
}

bool LoginGuard::knows(const QString &loginName, const QString &address) const
{
    return m_known.contains(keysOf(loginName, address)[NameAndAddress]);
}

int LoginGuard::booked(const QString &loginName) const
{
    return int(std::count_if(m_bookings.cbegin(), m_bookings.cend(),
                             [&](const Attempt &a) { return a.loginName == loginName; }));
}

// Scopes with nothing running or failed within the window are forgotten, and turns booked for
// those who did not come back.
void LoginGuard::sweep(qint64 nowMs)
{
    m_lastSweepMs = nowMs;
    m_counts.removeIf([&](QHash<QString, Counts>::iterator it) {
        auto &failures = it->failures;
        while (!failures.empty() && nowMs - failures.front() >= m_limits.loginWindowMs)
            failures.pop_front();
        auto &held = it->held;
        while (!held.empty() && nowMs - held.front() >= m_limits.loginWindowMs)
            held.pop_front();
        return it->running == 0 && failures.empty() && held.empty();
    });
    m_bookings.removeIf(
        [&](QHash<QString, Attempt>::iterator it) { return nowMs > it->dueMs + GraceMs; });
}

} // namespace Server
