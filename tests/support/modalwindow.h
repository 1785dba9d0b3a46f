#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// A modal window runs its own event loop inside the call that shows it, so a test says beforehand
// what to do with it:
//
//     const WhenShown<TfrmWarningMessage> box([&](TfrmWarningMessage &w) {
//         text = w.memWarning->toPlainText();
//         QTest::keyClick(&w, Qt::Key_F2);
//     });
//     ShowWarningMessage(...);
//
// While the object lives it looks for the active modal window every few milliseconds; the first
// one of type W is activated (keys reach only the active window) and `act` runs on it, once. A
// window still open two seconds after `act` returned is closed, so a failing test ends instead of
// hanging (only while the object lives: a window shown again later, such as a file dialog that its
// window keeps, is not closed by an earlier watch). With MustShow a window that never showed is a
// test failure when the object ends; with MayShow it only watches, and shown() tells afterwards (a
// check that no box showed).
//
// While any watch lives, a modal window that none of them expects (none watches its type, or its
// watch has acted already on another window) and that stays on top for UnexpectedWindowMs fails
// the test with its text and is closed: a box that a fault brought up, inside a handler or
// before the window the test waits for, ends the test instead of waiting for an answer.
class ModalWatch
{
public:
    enum Expectation { MustShow, MayShow };

    static constexpr int UnexpectedWindowMs = 3000;

    ~ModalWatch();
    ModalWatch(const ModalWatch &) = delete;
    ModalWatch &operator=(const ModalWatch &) = delete;
    bool shown() const { return m_shown; }
    // The window is the one this watch waits for or acts on.
    bool expects(const QWidget *window) const;

protected:
    ModalWatch(const QMetaObject &type, Expectation expectation,
               std::function<void(QWidget &)> act);

private:
    void check();

    const QMetaObject &m_type;
    Expectation m_expectation;
    std::function<void(QWidget &)> m_act;
    QTimer m_poll;
    QTimer m_giveUp; // closes the window that `act` left open
    QPointer<QWidget> m_window;
    bool m_shown = false;
};

template<typename W>
class WhenShown : public ModalWatch
{
public:
    [[nodiscard]] explicit WhenShown(std::function<void(W &)> act,
                                     Expectation expectation = MustShow)
        : ModalWatch(W::staticMetaObject, expectation,
                     [act = std::move(act)](QWidget &window) { act(static_cast<W &>(window)); })
    {}
};

// Calls act once for each modal window that comes to the top, also for a window that comes to
// the top again after a box above it closed; tests script the dialogs of a whole start with it,
// where WhenShown serves one window. While it lives every modal window counts as expected.
class ModalWatcher : public QObject
{
public:
    explicit ModalWatcher(std::function<void(QWidget *)> act);
    ~ModalWatcher() override;

private:
    void look();

    std::function<void(QWidget *)> m_act;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};
