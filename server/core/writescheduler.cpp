/*
 * Queues jobs per user under m_mutex and runs them one at a time on a pool of one thread. Each
 * dispatch looks at the users with waiting jobs and picks the one with the least decayed recent
 * use; on a tie it picks the one whose oldest job arrived first. That user's oldest job goes to
 * the pool. The job's wrapper calls finished on the pool thread, which charges the job's running
 * milliseconds to that user and dispatches again. After stop, start queues nothing and finished
 * dispatches nothing.
 */
#include "core/writescheduler.h"

#include <QList>

#include <optional>

namespace Server {

WriteScheduler::WriteScheduler()
{
    m_thread.setMaxThreadCount(1);
    m_thread.setObjectName(QStringLiteral("appserver-write"));
    m_clock.start();
}

WriteScheduler::~WriteScheduler()
{
    stop();
}

void WriteScheduler::start(qint64 user, std::function<void()> job)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return;
    // m_arrivals numbers the jobs of all users in one sequence, so dispatch can compare the oldest
    // jobs of different users in its tie break.
    m_queues[user].jobs.emplace_back(m_arrivals++, std::move(job));
    dispatch();
}

void WriteScheduler::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_queues.clear();
    }
    // The wait happens after the lock is released, because the running job's finished call must
    // take m_mutex before the job can end.
    m_thread.waitForDone();
}

void WriteScheduler::dispatch()
{
    if (m_running || m_stopped)
        return;
    std::optional<qint64> chosen;
    double least = 0;
    quint64 arrival = 0;
    QList<qint64> faded;
    for (auto it = m_queues.cbegin(); it != m_queues.cend(); ++it) {
        // Use is read at this moment. A user with no waiting jobs and use below 1 is gathered here
        // and removed below.
        const double used = it->use.at(m_clock.elapsed());
        if (it->jobs.empty()) {
            if (used < 1)
                faded.append(it.key());
            continue;
        }
        const quint64 first = it->jobs.front().first;
        // Example: A has use 0.5 and oldest job #7, B has use 0.5 and oldest job #3, so B wins the
        // tie. C with use 0.2 and job #9 would beat both.
        if (!chosen || used < least || (used == least && first < arrival)) {
            chosen = it.key();
            least = used;
            arrival = first;
        }
    }
    // A user without jobs whose use has faded is forgotten.
    for (const qint64 user : faded)
        m_queues.remove(user);
    if (!chosen)
        return;
    const qint64 user = *chosen;
    Queue &queue = m_queues[user];
    std::function<void()> job = std::move(queue.jobs.front().second);
    queue.jobs.pop_front();
    // Set while the lock is still held and before the job is handed over, so a start on another
    // thread returns from dispatch rather than starting a second job.
    m_running = true;
    const qint64 startedAt = m_clock.elapsed();
    m_thread.start([this, user, startedAt, job = std::move(job)] {
        job();
        finished(user, startedAt);
    });
}

void WriteScheduler::finished(qint64 user, qint64 startedAt)
{
    QMutexLocker lock(&m_mutex);
    m_running = false;
    if (m_stopped)
        return;
    Queue &queue = m_queues[user];
    const qint64 now = m_clock.elapsed();
    // The job's wall time counts against its user, so a long apply pushes that user behind the
    // others in the next picks.
    queue.use.add(double(now - startedAt), now);
    dispatch();
}

} // namespace Server
