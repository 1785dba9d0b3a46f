#pragma once

#include "platform/ui/action.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

// The commands of one window. A key pressed anywhere in the window reaches these commands before
// the focused control sees it. A key that belongs to a command is always taken: the first command
// in the list that carries it gets it, and runs only when enabled; the key never reaches the
// control.
class ActionList : public QObject
{
    Q_OBJECT

public:
    // The window owns the list; keys are watched for the whole top-level window it lies in.
    explicit ActionList(QWidget *window);
    ~ActionList() override;

    Action *addAction(const QString &caption, const QList<QKeySequence> &keys = {});
    QList<Action *> actions() const { return m_actions; }

    // The command that a key reaches, enabled or not; nullptr when no command carries it.
    Action *actionForKey(const QKeySequence &key) const;

    // Runs the command of a key as if pressed in the window; returns whether a command took the
    // key.
    bool handleKey(const QKeySequence &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Action;
    void append(Action *action);
    bool inMyWindow(QObject *object) const;

    QPointer<QWidget> m_window;
    QList<Action *> m_actions;
};
