#include "support/modalwindow.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

ModalWatch::ModalWatch(const QMetaObject &type, Expectation expectation,
                       std::function<void(QWidget &)> act)
    : m_type(type)
    , m_expectation(expectation)
    , m_act(std::move(act))
{
    m_poll.setInterval(5);
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { check(); });
    m_poll.start();
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(2000);
    QObject::connect(&m_giveUp, &QTimer::timeout, &m_giveUp, [this] {
        if (m_window)
            m_window->close();
    });
}

ModalWatch::~ModalWatch()
{
    if (m_expectation == MustShow && !m_shown)
        ADD_FAILURE() << "no modal " << m_type.className() << " showed";
}

void ModalWatch::check()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || !m_type.cast(window))
        return;
    m_poll.stop();
    m_shown = true;
    const QPointer<QWidget> alive(window);
    // The wait runs the event loop: the window may open another modal window meanwhile, which
    // takes the activation and the time until it closes; the window is then activated again.
    bool active = false;
    for (int attempt = 0; attempt < 3 && alive && !active; ++attempt) {
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window);
    }
    if (!alive)
        return;
    EXPECT_TRUE(active) << m_type.className();
    m_window = window;
    m_act(*window);
    // Armed only now: an act may itself wait on a window it opens from this one.
    if (m_window)
        m_giveUp.start();
}

ModalWatcher::ModalWatcher(std::function<void(QWidget *)> act)
    : m_act(std::move(act))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::look);
    m_timer.start(20);
}

void ModalWatcher::look()
{
    QWidget *top = QApplication::activeModalWidget();
    if (!top || !top->isVisible() || top == m_last)
        return;
    m_last = top;
    // Acted on from the event loop, so that the window's own showing has finished.
    QPointer<QWidget> window = top;
    QTimer::singleShot(0, this, [this, window] {
        if (window)
            m_act(window);
    });
}
