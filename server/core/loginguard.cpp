#include "core/loginguard.h"

#include <algorithm>

namespace Server {

LoginGuard::LoginGuard(const Limits &limits)
    : m_limits(limits)
{
    m_clock.start();
}

qint64 LoginGuard::startOf(const Rate &rate, qint64 nowMs, int burst, int intervalMs)
{
    return std::max(nowMs, rate.freeFromMs - qint64(std::max(burst, 1) - 1) * intervalMs);
}

int LoginGuard::admit(const QString &loginName, const QString &address)
{
    const qint64 now = m_clock.elapsed();
    forgetOld(now);
    Rate &name = m_byName[loginName];
    Rate &from = m_byAddress[address];
    const int nameInterval = std::max(m_limits.loginDelayMs, 0);
    const int addressInterval = std::max(m_limits.addressLoginIntervalMs, 0);
    const qint64 start = std::max(startOf(name, now, m_limits.freeLoginFailures, nameInterval),
                                  startOf(from, now, m_limits.addressLoginChecks, addressInterval));
    if (start - now > m_limits.maxLoginDelayMs)
        return -1;
    name.freeFromMs = std::max(name.freeFromMs, start) + nameInterval;
    from.freeFromMs = std::max(from.freeFromMs, start) + addressInterval;
    return int(start - now);
}

void LoginGuard::succeeded(const QString &loginName, const QString &address)
{
    const auto giveBack = [](QHash<QString, Rate> &rates, const QString &key, int intervalMs) {
        const auto it = rates.find(key);
        if (it != rates.end())
            it->freeFromMs -= std::max(intervalMs, 0);
    };
    giveBack(m_byName, loginName, m_limits.loginDelayMs);
    giveBack(m_byAddress, address, m_limits.addressLoginIntervalMs);
}

void LoginGuard::forgetOld(qint64 nowMs)
{
    // A rate whose turns are all free again holds nothing worth keeping.
    if (nowMs - m_lastCleanMs < 60000)
        return;
    m_lastCleanMs = nowMs;
    for (auto *rates : {&m_byName, &m_byAddress}) {
        rates->removeIf(
            [nowMs](const QHash<QString, Rate>::iterator it) { return it->freeFromMs <= nowMs; });
    }
}

} // namespace Server
