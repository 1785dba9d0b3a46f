#include "core/loginguard.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace Server {

LoginGuard::LoginGuard(const Limits &limits)
    : m_limits(limits)
{
    m_clock.start();
    m_timer.setInterval(250);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { startAllWaiting(); });
}

void LoginGuard::forgetOld(Counts &counts, qint64 nowMs) const
{
    while (!counts.failures.empty() && nowMs - counts.failures.front() >= m_limits.loginWindowMs)
        counts.failures.pop_front();
}

bool LoginGuard::admit(const QString &loginName, const QString &address,
                       std::function<void()> check)
{
    const qint64 now = m_clock.elapsed();
    if (now - m_lastSweepMs >= m_limits.loginWindowMs)
        sweep(now);
    Counts &from = m_byAddress[address];
    forgetOld(from, now);
    if (from.running + qsizetype(from.failures.size()) >= m_limits.addressLoginChecks)
        return false;
    Counts &name = m_byName[loginName];
    if (qsizetype(name.waiting.size()) >= m_limits.maxWaitingLogins)
        return false;
    ++from.running;
    name.waiting.push_back(std::move(check));
    startWaiting(loginName);
    return true;
}

void LoginGuard::finished(const QString &loginName, const QString &address, bool failed)
{
    const qint64 now = m_clock.elapsed();
    for (Counts *counts : {&m_byName[loginName], &m_byAddress[address]}) {
        counts->running = std::max(0, counts->running - 1);
        if (failed)
            counts->failures.push_back(now);
    }
    startWaiting(loginName);
}

int LoginGuard::waiting(const QString &loginName) const
{
    const auto it = m_byName.constFind(loginName);
    return it == m_byName.cend() ? 0 : int(it->waiting.size());
}

void LoginGuard::startWaiting(const QString &loginName)
{
    const auto it = m_byName.find(loginName);
    if (it == m_byName.end())
        return;
    Counts &name = *it;
    forgetOld(name, m_clock.elapsed());
    std::vector<std::function<void()>> ready;
    while (!name.waiting.empty() &&
           name.running + qsizetype(name.failures.size()) < m_limits.freeLoginFailures) {
        ++name.running;
        ready.push_back(std::move(name.waiting.front()));
        name.waiting.pop_front();
    }
    if (name.waiting.empty() && name.running == 0 && name.failures.empty())
        m_byName.erase(it);
    const bool anyWaiting = std::any_of(m_byName.cbegin(), m_byName.cend(),
                                        [](const Counts &c) { return !c.waiting.empty(); });
    if (anyWaiting && !m_timer.isActive())
        m_timer.start();
    else if (!anyWaiting)
        m_timer.stop();
    // Last: a check may call back into the guard.
    for (auto &check : ready)
        check();
}

void LoginGuard::startAllWaiting()
{
    const QStringList names = m_byName.keys();
    for (const QString &name : names)
        startWaiting(name);
}

// Names and addresses with nothing running, waiting or failed within the window are forgotten.
void LoginGuard::sweep(qint64 nowMs)
{
    m_lastSweepMs = nowMs;
    for (auto *counts : {&m_byName, &m_byAddress}) {
        counts->removeIf([&](QHash<QString, Counts>::iterator it) {
            forgetOld(*it, nowMs);
            return it->running == 0 && it->waiting.empty() && it->failures.empty();
        });
    }
}

} // namespace Server
