#include "platform/ui/focusreturn.h"

#include <QApplication>

FocusReturn::FocusReturn()
    : m_widget(QApplication::focusWidget())
{}

FocusReturn::~FocusReturn()
{
    // A control whose window closed meanwhile has nowhere to return to.
    if (!m_widget || !m_widget->isVisible() || !m_widget->isEnabled())
        return;
    m_widget->activateWindow();
    m_widget->setFocus(Qt::OtherFocusReason);
}
