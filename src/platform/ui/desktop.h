#pragma once

#include <QList>
#include <QSize>

#include <functional>

class QWidget;

// The desktop as the windows see it: the monitors, the window frames, and minimising the whole
// application.
namespace Desktop {

// The sizes of the monitors in the screen's list, the primary one first.
using MonitorQuery = std::function<QList<QSize>()>;
QList<QSize> monitorSizes();

// The size of the first monitor of the list; 1024 x 768 when the list is empty.
QSize firstMonitorSize(const QList<QSize> &monitors);

// A window frame with a title bar, system menu, minimise and maximise buttons, that the user can
// size: not frameless and not of a fixed size.
bool hasSizeableBorder(const QWidget *window);
void setSizeableBorder(QWidget *window);
// No frame and no title bar.
void setNoBorder(QWidget *window);

// Minimises every visible top-level window of the application, so that the application as a
// whole goes to the task bar.
void minimizeApplication();

} // namespace Desktop
