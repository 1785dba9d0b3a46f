#pragma once

#include "data/runlogged.h"
#include "platform/ui/command.h"

// addCommand with the handler run under the guard: a failure of method is logged under Name and
// never leaves the command, so the handler holds only its body.
template<typename Object, typename Class>
Action *addCommand(ActionList *list, ToolBar *toolBar, const CommandLook &look, const QString &Name,
                   Object *object, void (Class::*method)(), ActionButton **button = nullptr)
{
    return addCommand(list, toolBar, look, object, LoggedHandler(Name, object, method), button);
}
