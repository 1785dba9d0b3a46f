#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

#include <deque>
#include <functional>

namespace Server {

// Runs the reads and password checks of many sessions on a few threads, fairly between the
// sessions rather than in the order the work came in: a free thread takes the next job of the
// session that used the threads least of late (its time decays by half every few seconds), and
// a session runs one job at a time. Sessions whose recent use is heavy share all threads but one,
// so that a small request of another session never waits behind a queue of long statements.
class ReadScheduler
{
public:
    explicit ReadScheduler(int threads);
    ReadScheduler(const ReadScheduler &) = delete;
    ReadScheduler &operator=(const ReadScheduler &) = delete;
    ~ReadScheduler();

    // Queues `job` of the session with this number; any thread may call this. A job that does
    // not count (a password check, slow on purpose and bounded by the login guard) leaves the
    // session's recent use as it was.
    enum class Use { Counts, Free };
    void start(qint64 session, Use use, std::function<void()> job);
    // Forgets a closed session once its queued jobs ran.
    void forget(qint64 session);
    // Drops the jobs not yet started and waits for the running ones.
    void stop();

    int threads() const { return m_threads; }
    // Recent use above this counts as heavy.
    static constexpr double HeavyMs = 100;
    static constexpr double HalfLifeMs = 5000;

private:
    struct Queue
    {
        std::deque<std::pair<std::function<void()>, bool>> jobs; // with whether it counts
        double usedMs = 0;                                       // decayed to usedAt
        qint64 usedAt = 0;
        bool running = false;
        bool forgotten = false;
    };

    double recentUse(const Queue &queue) const;
    // Hands jobs to free threads; m_mutex is held.
    void dispatch();
    void finished(qint64 session, bool heavy, bool counts, qint64 startedAt);

    const int m_threads;
    QThreadPool m_pool;
    QElapsedTimer m_clock;
    QMutex m_mutex;
    QHash<qint64, Queue> m_queues;
    int m_running = 0;
    int m_heavyRunning = 0;
    bool m_stopped = false;
};

} // namespace Server
