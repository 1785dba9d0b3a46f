/*
 * Tracks a left-button drag and moves the window by the pointer's offset from where the button
 * went down.
 */
#include "common/titlebardrag.h"

#include <QWidget>

void TitleBarDrag::mouseDown(Qt::MouseButton button, QPoint position)
{
    m_dragging = button == Qt::LeftButton;
    if (m_dragging)
        m_dragStart = position;
}

void TitleBarDrag::mouseMove(QPoint position)
{
    if (!m_dragging || m_window->isMaximized())
        return;
    if (m_window->windowOpacity() >= 1.0)
        m_window->setWindowOpacity(TranslucentOpacity / 255.0);
    // The title bar moves with the window, so after each step the pointer is back near
    // m_dragStart.
    m_window->move(m_window->pos() + position - m_dragStart);
}

void TitleBarDrag::mouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    m_dragging = false;
    m_window->setWindowOpacity(1.0);
}
