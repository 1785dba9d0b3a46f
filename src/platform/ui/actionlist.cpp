#include "platform/ui/actionlist.h"

#include <QCoreApplication>
#include <QKeyEvent>

ActionList::ActionList(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // A filter on the application sees a key before the focused control and its own filters.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ActionList::~ActionList()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

Action *ActionList::addAction(const QString &caption, const QList<QKeySequence> &keys)
{
    return new Action(caption, keys, this);
}

void ActionList::append(Action *action)
{
    m_actions.append(action);
    connect(action, &QObject::destroyed, this, [this, action] { m_actions.removeAll(action); });
}

Action *ActionList::actionForKey(const QKeySequence &key) const
{
    for (Action *action : m_actions) {
        if (action->hasKey(key))
            return action;
    }
    return nullptr;
}

bool ActionList::handleKey(const QKeySequence &key)
{
    Action *action = actionForKey(key);
    if (!action)
        return false;
    action->execute();
    return true;
}

bool ActionList::inMyWindow(QObject *object) const
{
    const auto *widget = qobject_cast<QWidget *>(object);
    return widget && m_window && widget->window() == m_window->window();
}

bool ActionList::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!inMyWindow(watched))
        return false;
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const QKeySequence key(keyEvent->keyCombination());
    if (!actionForKey(key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claiming the override keeps Qt's own shortcuts (mnemonics, QShortcut) off this key;
        // it then arrives here again as a key press.
        event->accept();
        return true;
    }
    handleKey(key);
    return true;
}
