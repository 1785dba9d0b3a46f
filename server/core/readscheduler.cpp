/*
 * Schedules session jobs on a QThreadPool. start queues a job under its session and calls
 * dispatch, which, under m_mutex, repeatedly picks the idle session with queued work whose user
 * has the least decayed processor use, breaking ties by arrival order, until every thread is busy
 * or nothing may run. Each job runs on a pool thread, measures its own thread CPU time and calls
 * finished. finished takes the mutex again, charges that time to the user, frees the session and
 * dispatches anew. Forgotten sessions are erased only once idle and empty, and users without use
 * for ForgetUserMs are dropped in periodic sweeps.
 */
#include "core/readscheduler.h"

#include <ctime>
#include <tuple>

namespace Server {

namespace {

// The processor time of the calling thread: a job's use, whatever else the machine runs (a job
// held off its core by other processes is not the heavier for it).
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

} // namespace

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

void ReadScheduler::start(qint64 session, qint64 user, std::function<void()> job)
{
    QMutexLocker lock(&m_mutex);
    // After stop nothing is queued, since no dispatch would ever run it.
    if (m_stopped)
        return;
    Queue &queue = m_queues[session];
    queue.user = user;
    queue.jobs.push_back({std::move(job), m_nextOrder++});
    dispatch();
}

void ReadScheduler::forget(qint64 session)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_queues.find(session);
    if (it == m_queues.end())
        return;
    // A session with a running or queued job is only marked; finished erases it after its last
    // job, so that job can still find the session's user to charge.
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

bool ReadScheduler::isLight(qint64 user) const
{
    const auto it = m_users.constFind(user);
    if (it == m_users.cend())
        return false;
    // Example: 300 ms used 10 s ago counts 300 × 2^-2 = 75 ms now, under HeavyMs, so the user is
    // light unless one job of his took HeavyMs within HeavyJobMemoryMs. An unknown user is never
    // light.
    return it->use.at(m_clock.elapsed()) < HeavyMs &&
           (it->heavyJobAt < 0 || m_clock.elapsed() - it->heavyJobAt >= HeavyJobMemoryMs);
}

void ReadScheduler::dispatch()
{
    // With 4 threads, non-light users may hold at most 3 of them; with 1 thread the floor of 1
    // lets them use that one.
    const int limitedThreads = std::max(1, m_threads - 1);
    while (m_running < m_threads) {
        qint64 chosen = 0;
        std::tuple<double, qint64> least;
        bool chosenLimited = false;
        bool found = false;
        for (auto it = m_queues.cbegin(); it != m_queues.cend(); ++it) {
            if (it->running || it->jobs.empty())
                continue;
            const bool limited = !isLight(it->user);
            if (limited && m_limitedRunning >= limitedThreads)
                continue;
            const auto use = m_users.constFind(it->user);
            const double used = use == m_users.cend() ? 0 : use->use.at(m_clock.elapsed());
            // Tuples compare use first, then order: with equal use, the session whose front job
            // came in earlier wins.
            const std::tuple<double, qint64> rank(used, it->jobs.front().order);
            if (!found || rank < least) {
                chosen = it.key();
                least = rank;
                chosenLimited = limited;
                found = true;
            }
        }
        if (!found)
            return;
        Queue &queue = m_queues[chosen];
        Job job = std::move(queue.jobs.front());
        queue.jobs.pop_front();
        queue.running = true;
        ++m_running;
        if (chosenLimited)
            ++m_limitedRunning;
        // The job runs without the mutex held; finished takes it again.
        m_pool.start([this, chosen, chosenLimited, run = std::move(job.run)] {
            const double startedAt = threadCpuMs();
            run();
            finished(chosen, chosenLimited, threadCpuMs() - startedAt);
        });
    }
}

void ReadScheduler::finished(qint64 session, bool limited, double took)
{
    QMutexLocker lock(&m_mutex);
    --m_running;
    if (limited)
        --m_limitedRunning;
    const qint64 now = m_clock.elapsed();
    const auto it = m_queues.find(session);
    if (it != m_queues.end()) {
        UserUse &user = m_users[it->user];
        user.use.add(took, now);
        if (took >= HeavyMs)
            user.heavyJobAt = now;
        it->running = false;
        if (it->forgotten && it->jobs.empty())
            m_queues.erase(it);
    }
    // The user sweep runs at most once per tenth of ForgetUserMs, not after every job.
    if (now - m_lastForgetAt >= ForgetUserMs / 10) {
        m_lastForgetAt = now;
        m_users.removeIf([&](QHash<qint64, UserUse>::iterator u) {
            return now - u->use.usedAt() >= ForgetUserMs;
        });
    }
    if (!m_stopped)
        dispatch();
}

} // namespace Server
