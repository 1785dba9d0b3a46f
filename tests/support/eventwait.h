#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

// Runs the event loop until `done` holds or `ms` have passed, asleep while no event comes: a
// bench that polled in a loop would take a core from the server it measures.
inline bool waitForEvents(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    QTimer wake; // ends the last sleep at the deadline
    wake.setSingleShot(true);
    while (!done() && !deadline.hasExpired()) {
        // A timer may fire a little before the deadline (a coarse one by up to 5%): started
        // again for what is left, or the sleep after it would last until some other event.
        if (!wake.isActive())
            wake.start(std::max(1, int(deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}
