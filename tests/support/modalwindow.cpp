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
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << m_type.className();
    if (!alive)
        return;
    QTimer::singleShot(2000, window, [window] { window->close(); });
    m_act(*window);
}
