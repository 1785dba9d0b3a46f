#pragma once

#include "core/recentuse.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

#include <deque>
#include <functional>

namespace Server {

// Runs the reads of many sessions on a few threads, fairly between the
// users rather than in the order the work came in: a free thread takes the next job of the
// session whose user used the threads least of late (his processor time, over all his sessions
// and reconnections, decays by half every few seconds), and a session runs one job at a time. Users
// whose recent use is heavy, and users not seen of late (whose first statement may be heavy),
// share all threads but one, so that a small request of a user known to be light never waits
// behind long statements.
class ReadScheduler
{
public:
    explicit ReadScheduler(int threads);
    ReadScheduler(const ReadScheduler &) = delete;
    ReadScheduler &operator=(const ReadScheduler &) = delete;
    ~ReadScheduler();

    // Queues `job` of the session with this number, of this user; any thread may call this.
    void start(qint64 session, qint64 user, std::function<void()> job);
    // Forgets a closed session once its queued jobs ran; its user's use is kept.
    void forget(qint64 session);
    // Drops the jobs not yet started and waits for the running ones.
    void stop();

    int threads() const { return m_threads; }
    // Recent use above this counts as heavy, and so does a job this long for a minute after.
    static constexpr double HeavyMs = 100;
    static constexpr qint64 HeavyJobMemoryMs = 60000;
    // A user without use for this long is forgotten (and is then one not seen of late).
    static constexpr qint64 ForgetUserMs = 600000;

private:
    struct Job
    {
        std::function<void()> run;
        qint64 order = 0;
    };
    struct Queue
    {
        std::deque<Job> jobs;
        qint64 user = 0;
        bool running = false;
        bool forgotten = false;
    };
    struct UserUse
    {
        RecentUse use;
        qint64 heavyJobAt = -1; // the last job that alone took HeavyMs
    };

    // Whether the user's next job may take the last free thread.
    bool isLight(qint64 user) const;
    // Hands jobs to free threads; m_mutex is held.
    void dispatch();
    // `took`: the job's processor time in ms.
    void finished(qint64 session, bool limited, double took);

    const int m_threads;
    QThreadPool m_pool;
    QElapsedTimer m_clock;
    QMutex m_mutex;
    QHash<qint64, Queue> m_queues;
    QHash<qint64, UserUse> m_users;
    qint64 m_nextOrder = 0;
    qint64 m_lastForgetAt = 0;
    int m_running = 0;
    int m_limitedRunning = 0;
    bool m_stopped = false;
};

} // namespace Server
