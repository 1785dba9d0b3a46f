/*
 * Wraps Qt's screen list and top-level windows for the rest of the program. monitorSizes reads
 * QGuiApplication::screens, and firstMonitorSize accepts that list, or any other, with a fixed
 * fallback size. The border functions set the window's size limits and flags, going through
 * setFrame so that a window which already exists is not recreated.
 */
#include "platform/ui/desktop.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace Desktop {

namespace {

constexpr QSize kNoMonitorSize(1024, 768); // pixels

// Changes the frame without recreating the window: a window that is recreated is hidden and
// shown again, which would end a modal loop that runs on it.
void setFrame(QWidget *window, Qt::WindowFlags flags)
{
    QWindow *handle = window->windowHandle();
    if (!handle) {
        // A window without a native handle has not been shown yet, so the ordinary flag change is
        // used.
        window->setWindowFlags(flags);
        return;
    }
    // The widget records the flags without recreating its window, and the native window gets them
    // directly.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
}

} // namespace

QList<QSize> monitorSizes()
{
    QList<QSize> sizes;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        sizes << screen->size();
    return sizes;
}

QSize firstMonitorSize(const QList<QSize> &monitors)
{
    return monitors.isEmpty() ? kNoMonitorSize : monitors.first();
}

bool hasSizeableBorder(const QWidget *window)
{
    // Equal minimum and maximum sizes mean the window has a fixed size.
    return !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
           window->minimumSize() != window->maximumSize();
}

void setSizeableBorder(QWidget *window)
{
    // Clearing both limits is what makes hasSizeableBorder report true afterwards.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFrame(window, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

void setNoBorder(QWidget *window)
{
    setFrame(window, Qt::Window | Qt::FramelessWindowHint);
}

void minimizeApplication()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Hidden windows and windows that are already minimised are left as they are.
        if (window->isVisible() && !window->isMinimized())
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
    }
}

} // namespace Desktop
