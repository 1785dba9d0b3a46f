/*
 * Reads the current border to choose the direction, so each double-click switches between the two
 * forms.
 */
#include "common/titleborder.h"

#include "platform/ui/desktop.h"

#include <QWidget>

void ToggleTitleBorder(QWidget *window)
{
    if (Desktop::hasSizeableBorder(window)) {
        Desktop::setNoBorder(window);
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    } else {
        Desktop::setSizeableBorder(window);
    }
}
