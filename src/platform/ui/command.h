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

// A command as added: the action in the window's list and its button (nullptr without a tool bar).
struct Command
{
    Action *action = nullptr;
    ActionButton *button = nullptr;
};

// Adds one command to a window in one call: the action at the end of list, handler connected to
// it (a method of context or a functor; the connection ends with context), and its button at the
// end of toolBar when one is given.
template<typename Context, typename Handler>
Command addCommand(ActionList *list, ToolBar *toolBar, const CommandLook &look,
                   const Context *context, Handler handler)
{
    Command command;
    command.action = list->addAction(look.caption, look.keys);
    if (!look.icon.isNull())
        command.action->setIcon(look.icon);
    QObject::connect(command.action, &QAction::triggered, context, std::move(handler));
    if (toolBar)
        command.button = toolBar->addButton(command.action);
    return command;
}
