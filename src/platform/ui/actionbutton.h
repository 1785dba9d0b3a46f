#pragma once

#include "platform/ui/action.h"

#include <QPointer>
#include <QToolButton>

class QMenu;

// A tool-bar button bound to a command: it shows the command's caption ("&" marks an accelerator,
// "&&" is a literal "&") and icon unless it carries a caption of its own, is enabled with the
// command, hides and shows when the command does, and a click executes the command. Hiding the
// button itself leaves the command and its keys alone.
class ActionButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ActionButton(QWidget *parent = nullptr);
    ActionButton(Action *action, QWidget *parent);

    Action *action() const { return m_action; }
    void setAction(Action *action);

    // A caption of the button's own, shown instead of the command's; empty shows the command's.
    void setOwnCaption(const QString &caption);
    // A drop-down menu (not owned). A button with a command runs it on a click and opens the menu
    // from its arrow; a button without one opens the menu on a click. A menu that must be built
    // anew each time connects to its aboutToShow.
    void setDropDownMenu(QMenu *menu);

private:
    void followAction();

    QPointer<Action> m_action;
    QString m_ownCaption;
};
