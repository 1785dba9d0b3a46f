#include "core/readscheduler.h"

#include <cmath>

namespace Server {

ReadScheduler::ReadScheduler(int threads)
    : m_threads(std::max(1, threads))
{
    m_pool.setMaxThreadCount(m_threads);
    m_pool.setObjectName(QStringLiteral("appserver-read"));
    m_clock.start();
}

ReadScheduler::~ReadScheduler()
{
    stop();
}

void ReadScheduler::start(qint64 session, Use use, std::function<void()> job)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return;
    m_queues[session].jobs.emplace_back(std::move(job), use == Use::Counts);
    dispatch();
}

void ReadScheduler::forget(qint64 session)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_queues.find(session);
    if (it == m_queues.end())
        return;
    if (!it->running && it->jobs.empty())
        m_queues.erase(it);
    else
        it->forgotten = true;
}

void ReadScheduler::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        for (Queue &queue : m_queues)
            queue.jobs.clear();
    }
    m_pool.waitForDone();
}

double ReadScheduler::recentUse(const Queue &queue) const
{
    const double age = double(m_clock.elapsed() - queue.usedAt);
    return queue.usedMs * std::exp2(-age / HalfLifeMs);
}

void ReadScheduler::dispatch()
{
    const int heavyLimit = std::max(1, m_threads - 1);
    while (m_running < m_threads) {
        qint64 chosen = 0;
        double least = 0;
        bool found = false;
        for (auto it = m_queues.cbegin(); it != m_queues.cend(); ++it) {
            if (it->running || it->jobs.empty())
                continue;
            const double used = recentUse(*it);
            if (used >= HeavyMs && m_heavyRunning >= heavyLimit)
                continue;
            if (!found || used < least) {
                chosen = it.key();
                least = used;
                found = true;
            }
        }
        if (!found)
            return;
        Queue &queue = m_queues[chosen];
        std::function<void()> job = std::move(queue.jobs.front().first);
        const bool counts = queue.jobs.front().second;
        queue.jobs.pop_front();
        queue.running = true;
        const bool heavy = least >= HeavyMs;
        ++m_running;
        if (heavy)
            ++m_heavyRunning;
        const qint64 startedAt = m_clock.elapsed();
        m_pool.start([this, chosen, heavy, counts, startedAt, job = std::move(job)] {
            job();
            finished(chosen, heavy, counts, startedAt);
        });
    }
}

void ReadScheduler::finished(qint64 session, bool heavy, bool counts, qint64 startedAt)
{
    QMutexLocker lock(&m_mutex);
    --m_running;
    if (heavy)
        --m_heavyRunning;
    const auto it = m_queues.find(session);
    if (it != m_queues.end()) {
        if (counts) {
            it->usedMs = recentUse(*it) + double(m_clock.elapsed() - startedAt);
            it->usedAt = m_clock.elapsed();
        }
        it->running = false;
        if (it->forgotten && it->jobs.empty())
            m_queues.erase(it);
    }
    if (!m_stopped)
        dispatch();
}

} // namespace Server
