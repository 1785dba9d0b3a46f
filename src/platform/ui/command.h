#pragma once

#include "platform/ui/action.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/toolbar.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>

class ActionButton;

// What a window's command looks like: its caption, keys and the icon of its button.
struct CommandLook
{
    QString caption;
    QList<QKeySequence> keys;
    QIcon icon;
};

// Adds one command to a window in one call: the action at the end of list, handler connected to
// it (a method of context or a functor; the connection ends with context), and its button at the
// end of toolBar when one is given, written to button where asked. Returns the action.
template<typename Context, typename Handler>
Action *addCommand(ActionList *list, ToolBar *toolBar, const CommandLook &look,
                   const Context *context, Handler handler, ActionButton **button = nullptr)
{
    Action *action = list->addAction(look.caption, look.keys);
    if (!look.icon.isNull())
        action->setIcon(look.icon);
    QObject::connect(action, &QAction::triggered, context, std::move(handler));
    ActionButton *added = toolBar ? toolBar->addButton(action) : nullptr;
    if (button)
        *button = added;
    return action;
}
