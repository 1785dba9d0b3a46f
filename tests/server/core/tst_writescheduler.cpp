// The writer's turns between users: another user's write goes before the queued writes of a user
// who used the writer of late, however many he queued.

#include "core/writescheduler.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(WriteScheduler, AnotherUsersWriteGoesBeforeTheQueueOfOneWhoWroteOfLate)
{
    Server::WriteScheduler writes;
    QMutex mutex;
    QStringList order;
    const auto job = [&](const QString &name) {
        return [&, name] {
            QMutexLocker lock(&mutex);
            order.append(name);
        };
    };
    QSemaphore running;
    QSemaphore release;
    QSemaphore done;
    // The flooder's first write holds the writer while the rest queue up, and uses it for at
    // least 20 ms of the writer's time, which is what makes him the user who wrote of late.
    writes.start(1, [&] {
        const QDeadlineTimer used(20);
        running.release();
        release.acquire();
        while (!used.hasExpired())
            QThread::yieldCurrentThread();
        QMutexLocker lock(&mutex);
        order.append(QStringLiteral("flood 1"));
    });
    running.acquire();
    writes.start(1, job(QStringLiteral("flood 2")));
    writes.start(1, job(QStringLiteral("flood 3")));
    writes.start(2, job(QStringLiteral("bystander")));
    writes.start(1, [&] {
        job(QStringLiteral("flood 4"))();
        done.release();
    });
    release.release();
    ASSERT_TRUE(done.tryAcquire(1, 10000));
    EXPECT_EQ(order, (QStringList{QStringLiteral("flood 1"), QStringLiteral("bystander"),
                                  QStringLiteral("flood 2"), QStringLiteral("flood 3"),
                                  QStringLiteral("flood 4")}));
}

TEST(WriteScheduler, WritesOfOneUserKeepTheirOrderAndNoneStartsAfterStop)
{
    QStringList order;
    QSemaphore done;
    bool ranAfterStop = false;
    {
        Server::WriteScheduler writes;
        for (const char *name : {"first", "second", "third"})
            writes.start(7, [&, name] { order.append(QString::fromLatin1(name)); });
        writes.start(7, [&] { done.release(); });
        ASSERT_TRUE(done.tryAcquire(1, 10000));
        writes.stop();
        writes.start(7, [&] { ranAfterStop = true; });
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                  QStringLiteral("third")}));
    EXPECT_FALSE(ranAfterStop);
}

} // namespace
