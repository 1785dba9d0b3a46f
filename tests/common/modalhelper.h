#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Runs act once on the first modal window of type T that shows, active; schedule it before the
// code that opens the window. A window still open two seconds after act ran is closed, so a
// failing test ends instead of hanging.
template<typename T>
void whenModalShown(std::function<void(T &)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act, waited = 0]() mutable {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window) {
            if (++waited > 1000) {
                ADD_FAILURE() << "no modal window of the expected kind showed";
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QTimer::singleShot(2000, window, [window] { window->close(); });
        act(*window);
    });
    poll->start();
}
