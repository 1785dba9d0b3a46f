/*
 * Binds a tool button to an Action: a click runs the bound action, and followAction copies its
 * caption (the button's own, if set), icon and enabled state whenever the action changes, while
 * visibility follows the action's separately.
 */
#include "platform/ui/actionbutton.h"

#include "platform/ui/action.h"

ActionButton::ActionButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_action)
            m_action->execute();
    });
}

ActionButton::ActionButton(Action *action, QWidget *parent)
    : ActionButton(parent)
{
    setAction(action);
}

void ActionButton::setAction(Action *action)
{
    // Cuts every link from the previous action to this button, so it stops driving the button's
    // look.
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (!action)
        return;
    connect(action, &QAction::changed, this, &ActionButton::followAction);
    connect(action, &QAction::visibleChanged, this,
            [this] { setVisible(m_action && m_action->isVisible()); });
    setVisible(action->isVisible());
    followAction();
}

void ActionButton::setOwnCaption(const QString &caption)
{
    m_ownCaption = caption;
    followAction();
}

void ActionButton::setDropDownMenu(QMenu *menu)
{
    setMenu(menu);
    // The mode is chosen at this call, so a menu set before any action makes a plain click open
    // the menu.
    setPopupMode(m_action ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

void ActionButton::followAction()
{
    if (!m_action) {
        setText(m_ownCaption);
        return;
    }
    setText(m_ownCaption.isEmpty() ? m_action->text() : m_ownCaption);
    setIcon(m_action->icon());
    setEnabled(m_action->isEnabled());
}
