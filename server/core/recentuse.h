#pragma once

#include <QtGlobal>

#include <cmath>

namespace Server {

// A user's use of a shared resource (ms of its time) that halves every HalfLifeMs, so that what
// he used of late counts and what he used long ago fades. Times are a clock of the owner's, in ms.
class RecentUse
{
public:
    static constexpr double HalfLifeMs = 5000;

    double at(qint64 now) const
    {
        return m_usedMs * std::exp2(-double(now - m_usedAt) / HalfLifeMs);
    }
    void add(double ms, qint64 now)
    {
        m_usedMs = at(now) + ms;
        m_usedAt = now;
    }
    // When it was last added to.
    qint64 usedAt() const { return m_usedAt; }

private:
    double m_usedMs = 0; // decayed to m_usedAt
    qint64 m_usedAt = 0;
};

} // namespace Server
