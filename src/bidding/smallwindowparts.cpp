/*
 * Gives the small windows their fixed size, centred on their screen, and creates their title panel
 * and tool bar at fixed heights. Each helper only creates the widget as a child of the window;
 * placing it in a layout is left to the caller.
 */
#include "bidding/smallwindowparts.h"

#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QDialog>
#include <QScreen>

namespace {

constexpr int TitleHeight = 45;   // pixels
constexpr int ToolBarHeight = 29; // pixels

} // namespace

void FixAndCentre(QDialog *window, QSize size)
{
    window->setFixedSize(size);
    // A window without a screen keeps its fixed size but is not moved.
    if (const QScreen *screen = window->screen())
        window->move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

Panel *AddTitlePanel(QWidget *window, const QString &caption)
{
    auto *title = new Panel(window);
    title->setFixedHeight(TitleHeight);
    title->setCaption(caption);
    title->setFont(Palette::arial(Palette::SmallTitlePixels));
    title->setColor(Palette::color(Palette::TitleBlue));
    return title;
}

ToolBar *AddToolBar(QWidget *window)
{
    auto *bar = new ToolBar(window);
    bar->setFixedHeight(ToolBarHeight);
    return bar;
}
