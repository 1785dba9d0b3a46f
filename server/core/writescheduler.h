#pragma once

#include "core/recentuse.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

#include <deque>
#include <functional>

namespace Server {

// Runs the writes of all users one at a time on the one writer thread, fairly between users
// rather than in the order they came in: the next write is the oldest one of the user who used
// the writer least of late (his time halves every few seconds). So a user's single bid waits for
// the write running, not behind the applies that other users, or many sessions of one user,
// queued before it.
class WriteScheduler
{
public:
    WriteScheduler();
    WriteScheduler(const WriteScheduler &) = delete;
    WriteScheduler &operator=(const WriteScheduler &) = delete;
    ~WriteScheduler();

    // Queues `job` of this user (0: the server itself, the console); any thread may call this.
    void start(qint64 user, std::function<void()> job);
    // Drops the jobs not yet started and waits for the running one.
    void stop();

private:
    struct Queue
    {
        std::deque<std::pair<quint64, std::function<void()>>> jobs; // with their arrival
        RecentUse use;
    };

    // Hands the next job to the writer thread when it is free; m_mutex is held.
    void dispatch();
    void finished(qint64 user, qint64 startedAt);

    QThreadPool m_thread;
    QElapsedTimer m_clock;
    QMutex m_mutex;
    QHash<qint64, Queue> m_queues;
    quint64 m_arrivals = 0;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace Server
