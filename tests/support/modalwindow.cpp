#include "support/modalwindow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The live watches, and the one timer that looks for a modal window none of them expects.
struct Watches
{
    QList<const ModalWatch *> watches;
    int watchers = 0; // ModalWatchers: they take every window
    std::unique_ptr<QTimer> guard;
    QPointer<QWidget> unexpected; // on top since `since`
    QElapsedTimer since;
};

Watches &live()
{
    static Watches watches;
    return watches;
}

// What the window says, for the failure: its title and the texts it shows.
QString windowText(const QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisible())
            texts << label->text();
    }
    for (const QTextEdit *edit : window->findChildren<QTextEdit *>())
        texts << edit->toPlainText();
    for (const QPlainTextEdit *edit : window->findChildren<QPlainTextEdit *>())
        texts << edit->toPlainText();
    texts.removeIf([](const QString &text) { return text.trimmed().isEmpty(); });
    return texts.join(QStringLiteral(" | ")).simplified();
}

void closeUnexpectedWindow()
{
    Watches &w = live();
    QWidget *top = QApplication::activeModalWidget();
    const bool expected =
        !top || !top->isVisible() || w.watchers > 0 ||
        std::any_of(w.watches.cbegin(), w.watches.cend(),
                    [top](const ModalWatch *watch) { return watch->expects(top); });
    if (expected) {
        w.unexpected = nullptr;
        return;
    }
    if (w.unexpected != top) {
        w.unexpected = top;
        w.since.start();
        return;
    }
    if (w.since.elapsed() < ModalWatch::UnexpectedWindowMs)
        return;
    w.unexpected = nullptr;
    ADD_FAILURE() << "a modal " << top->metaObject()->className()
                  << " that no watch expected was closed after " << ModalWatch::UnexpectedWindowMs
                  << " ms: \"" << windowText(top).toStdString() << "\"";
    if (auto *dialog = qobject_cast<QDialog *>(top))
        dialog->reject();
    else
        top->close();
}

void guardStarts()
{
    Watches &w = live();
    if (w.guard)
        return;
    w.guard = std::make_unique<QTimer>();
    QObject::connect(w.guard.get(), &QTimer::timeout, w.guard.get(), closeUnexpectedWindow);
    w.guard->start(100);
}

void guardEndsWhenUnused()
{
    Watches &w = live();
    if (w.watches.isEmpty() && w.watchers == 0) {
        w.guard.reset();
        w.unexpected = nullptr;
    }
}

} // namespace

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
    live().watches.append(this);
    guardStarts();
}

ModalWatch::~ModalWatch()
{
    live().watches.removeOne(this);
    guardEndsWhenUnused();
    if (m_expectation == MustShow && !m_shown)
        ADD_FAILURE() << "no modal " << m_type.className() << " showed";
}

bool ModalWatch::expects(const QWidget *window) const
{
    return m_shown ? window == m_window.data() : m_type.cast(window) != nullptr;
}

void ModalWatch::check()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || !m_type.cast(window))
        return;
    m_poll.stop();
    m_shown = true;
    m_window = window;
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
    ++live().watchers;
    guardStarts();
}

ModalWatcher::~ModalWatcher()
{
    --live().watchers;
    guardEndsWhenUnused();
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
