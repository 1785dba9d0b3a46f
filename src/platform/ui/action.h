#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>

class ActionList;

// One command of a window: caption, keys, enabled and visible. Its handler is whatever is connected
// to triggered(); an action without one still takes its keys and does nothing. The keys are held
// here rather than as QAction shortcuts, so that the window's ActionList alone decides which
// command a key reaches. As with every QAction, a hidden action is disabled too.
class Action : public QAction
{
    Q_OBJECT

public:
    // The list becomes the parent and gets the action appended.
    Action(const QString &caption, const QList<QKeySequence> &keys, ActionList *list);

    QList<QKeySequence> keys() const { return m_keys; }
    void setKeys(const QList<QKeySequence> &keys);
    bool hasKey(const QKeySequence &key) const;

    // Runs the handler when the action is enabled; returns whether it ran.
    bool execute();

private:
    QList<QKeySequence> m_keys;
};

// A key as the action lists compare it: the keypad Enter counts as Return and the keypad flag is
// dropped, so Enter works from either key.
QKeySequence normalizedKey(const QKeySequence &key);
