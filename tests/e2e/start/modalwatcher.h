#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Calls act once for each modal window that comes to the top, also for a window that comes to
// the top again after a box above it closed; tests script the dialogs of a start with it.
class ModalWatcher : public QObject
{
public:
    explicit ModalWatcher(std::function<void(QWidget *)> act)
        : m_act(std::move(act))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::look);
        m_timer.start(20);
    }

private:
    void look()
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

    std::function<void(QWidget *)> m_act;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};
