#include "core/loginguard.h"

#include <algorithm>

namespace Server {

namespace {
constexpr qint64 ForgetAfterMs = 60 * 60 * 1000;
}

LoginGuard::LoginGuard(const Limits &limits)
    : m_limits(limits)
{}

int LoginGuard::countOf(QHash<QString, Count> &counts, const QString &key)
{
    const auto it = counts.constFind(key);
    return it == counts.cend() ? 0 : it->failures;
}

int LoginGuard::failures(const QString &loginName, const QString &address)
{
    forgetOld();
    return std::max(countOf(m_byName, loginName), countOf(m_byAddress, address));
}

int LoginGuard::delayMs(const QString &loginName, const QString &address)
{
    const int over = failures(loginName, address) - m_limits.freeLoginFailures;
    if (over < 0)
        return 0;
    qint64 delay = m_limits.loginDelayMs;
    for (int i = 0; i < over && delay < m_limits.maxLoginDelayMs; ++i)
        delay *= 2;
    return int(std::min<qint64>(delay, m_limits.maxLoginDelayMs));
}

void LoginGuard::failed(const QString &loginName, const QString &address)
{
    for (auto *counts : {&m_byName, &m_byAddress}) {
        Count &c = (*counts)[counts == &m_byName ? loginName : address];
        ++c.failures;
        c.last.start();
    }
}

void LoginGuard::succeeded(const QString &loginName, const QString &address)
{
    m_byName.remove(loginName);
    m_byAddress.remove(address);
}

void LoginGuard::forgetOld()
{
    for (auto *counts : {&m_byName, &m_byAddress}) {
        counts->removeIf([](const QHash<QString, Count>::iterator it) {
            return it->last.hasExpired(ForgetAfterMs);
        });
    }
}

} // namespace Server
