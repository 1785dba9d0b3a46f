#include "core/loginguard.h"

#include <QHostAddress>

#include <algorithm>
#include <tuple>

namespace Server {

LoginGuard::LoginGuard(const Limits &limits)
    : m_limits(limits)
{
    m_clock.start();
    m_timer.setInterval(250);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { startWaiting(); });
}

QString LoginGuard::networkOf(const QString &address)
{
    const QHostAddress host(address);
    if (host.isLoopback())
        return QStringLiteral("loopback");
    bool v4 = false;
    const quint32 ip = host.toIPv4Address(&v4); // also an IPv4-mapped IPv6 address
    if (v4)
        return QHostAddress(ip & 0xFFFFFF00u).toString() + QStringLiteral("/24");
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        Q_IPV6ADDR bytes = host.toIPv6Address();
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
    return {QStringLiteral("n") + sep + loginName,
            QStringLiteral("m") + sep + loginName + sep + network,
            QStringLiteral("a") + sep + loginName + sep + address,
            QStringLiteral("w") + sep + network};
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
    case Network:
    case Scopes:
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
    while (!failures.empty() && nowMs - failures.front() >= m_limits.loginWindowMs)
        failures.pop_front();
    return it->running + int(failures.size());
}

bool LoginGuard::hasRoom(const Attempt &attempt, qint64 nowMs)
{
    for (int s = 0; s < Scopes; ++s) {
        if ((s == Network && attempt.knownNetwork) || (s == NameAndNetwork && attempt.knownAddress))
            continue;
        if (load(attempt.keys[s], nowMs) >= limitOf(Scope(s)))
            return false;
    }
    return true;
}

bool LoginGuard::admit(const QString &loginName, const QString &address,
                       std::function<void()> check)
{
    const qint64 now = m_clock.elapsed();
    if (now - m_lastSweepMs >= m_limits.loginWindowMs)
        sweep(now);
    Attempt attempt;
    attempt.loginName = loginName;
    attempt.keys = keysOf(loginName, address);
    const auto samePlace = [&](const Attempt &a) {
        return a.keys[NameAndAddress] == attempt.keys[NameAndAddress];
    };
    if (std::count_if(m_waiting.cbegin(), m_waiting.cend(), samePlace) >=
        m_limits.waitingLoginsPerAddress)
        return false;
    attempt.knownAddress = m_known.contains(attempt.keys[NameAndAddress]);
    attempt.knownNetwork = m_known.contains(attempt.keys[NameAndNetwork]);
    attempt.order = m_nextOrder++;
    attempt.check = std::move(check);
    m_waiting.push_back(std::move(attempt));
    startWaiting();
    return true;
}

void LoginGuard::finished(const QString &loginName, const QString &address, Outcome outcome)
{
    const qint64 now = m_clock.elapsed();
    const Keys keys = keysOf(loginName, address);
    for (const QString &key : keys) {
        Counts &counts = m_counts[key];
        counts.running = std::max(0, counts.running - 1);
        if (outcome == Outcome::Failed)
            counts.failures.push_back(now);
    }
    if (outcome == Outcome::Succeeded) {
        m_known.insert(keys[NameAndAddress]);
        m_known.insert(keys[NameAndNetwork]);
    }
    startWaiting();
}

int LoginGuard::waiting(const QString &loginName) const
{
    return int(std::count_if(m_waiting.cbegin(), m_waiting.cend(),
                             [&](const Attempt &a) { return a.loginName == loginName; }));
}

void LoginGuard::startWaiting()
{
    const qint64 now = m_clock.elapsed();
    // Fair turns: known addresses first, then the address that used the fewest checks of the
    // name, then the oldest.
    std::vector<std::tuple<bool, int, qint64, size_t>> turns;
    turns.reserve(m_waiting.size());
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        const Attempt &a = m_waiting[i];
        turns.emplace_back(!a.knownAddress, load(a.keys[NameAndAddress], now), a.order, i);
    }
    std::sort(turns.begin(), turns.end());
    std::vector<std::function<void()>> ready;
    std::vector<bool> started(m_waiting.size(), false);
    for (const auto &turn : turns) {
        const size_t i = std::get<3>(turn);
        Attempt &attempt = m_waiting[i];
        if (!hasRoom(attempt, now))
            continue;
        for (const QString &key : attempt.keys)
            ++m_counts[key].running;
        ready.push_back(std::move(attempt.check));
        started[i] = true;
    }
    size_t kept = 0;
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        if (started[i])
            continue;
        if (kept != i)
            m_waiting[kept] = std::move(m_waiting[i]);
        ++kept;
    }
    m_waiting.resize(kept);
    if (m_waiting.empty())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
    // Last: a check may call back into the guard.
    for (auto &check : ready)
        check();
}

// Scopes with nothing running or failed within the window are forgotten.
void LoginGuard::sweep(qint64 nowMs)
{
    m_lastSweepMs = nowMs;
    m_counts.removeIf([&](QHash<QString, Counts>::iterator it) {
        auto &failures = it->failures;
        while (!failures.empty() && nowMs - failures.front() >= m_limits.loginWindowMs)
            failures.pop_front();
        return it->running == 0 && failures.empty();
    });
}

} // namespace Server
