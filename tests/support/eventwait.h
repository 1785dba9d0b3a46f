#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

// Runs the event loop until `done` holds or `ms` have passed, asleep while no event comes: a
// bench that polled in a loop would take a core from the server it measures.
inline bool waitForEvents(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    QTimer wake; // ends the last sleep at the deadline
    wake.setSingleShot(true);
    wake.start(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}
