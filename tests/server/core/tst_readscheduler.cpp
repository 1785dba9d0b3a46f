// How the read threads are shared between sessions, seen in the order their jobs start.

#include "core/readscheduler.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace {

using Server::ReadScheduler;

constexpr int WaitMs = 20000;

// Released once the scheduler lets go of the job that holds it: after it counted the job
// finished (its time included).
struct LetGo
{
    QSemaphore &semaphore;
    ~LetGo() { semaphore.release(); }
};

// Keeps the calling thread's processor busy for `ms`: a read's use is the processor time it takes.
void burnProcessorMs(double ms)
{
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
    };
    const double until = cpuMs() + ms;
    while (cpuMs() < until) {
    }
}

} // namespace

TEST(ReadScheduler, HeavySessionsShareAllThreadsButOneAndALightJobTakesTheLast)
{
    QSemaphore started;
    QSemaphore gate; // ends the held jobs
    QSemaphore letGo;
    QSemaphore light;
    ReadScheduler scheduler(3);
    const auto held = [&] {
        return [&, guard = std::make_shared<LetGo>(letGo)] {
            started.release();
            (void)gate.tryAcquire(1, 3 * WaitMs); // longer than the test waits for the light job
        };
    };
    // Sessions 1 to 3, of users 1 to 3, each use a read thread for long enough to count as heavy
    // for many seconds (the use halves every RecentUse::HalfLifeMs); session 4's user 4 is seen
    // with a small read, so that he counts as light, not as one not seen of late.
    const double heavyUseMs = 8 * ReadScheduler::HeavyMs;
    for (qint64 session = 1; session <= 3; ++session)
        scheduler.start(session, session, [heavyUseMs, guard = std::make_shared<LetGo>(letGo)] {
            burnProcessorMs(heavyUseMs);
        });
    scheduler.start(4, 4, [guard = std::make_shared<LetGo>(letGo)] {});
    ASSERT_TRUE(letGo.tryAcquire(4, WaitMs));

    // Every thread is free: two heavy sessions take one each, the third waits for them, and a
    // light session's job takes the thread left.
    for (qint64 session = 1; session <= 3; ++session)
        scheduler.start(session, session, held());
    ASSERT_TRUE(started.tryAcquire(2, WaitMs)) << "the heavy sessions did not run side by side";
    scheduler.start(4, 4, [&] { light.release(); });
    EXPECT_TRUE(light.tryAcquire(1, WaitMs)) << "the light job waited behind heavy sessions";
    EXPECT_EQ(started.available(), 0) << "the heavy sessions took every thread";

    gate.release(3);
    EXPECT_TRUE(started.tryAcquire(1, WaitMs)) << "the third heavy session never ran";
    EXPECT_TRUE(letGo.tryAcquire(3, WaitMs));
}
