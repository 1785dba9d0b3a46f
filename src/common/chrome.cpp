/*
 * Builds the shared window chrome from Panel, ToolBar and QLabel pieces, each parented to the
 * caller's widget so Qt owns them. buildHeader returns the white panel with the logo already
 * placed and an empty grid for the caller to fill. buildSmallWindow lays a title panel and a tool
 * bar into a new column and returns all three, so the window can add its own content below. Sizes
 * come from the Chrome constants.
 */
#include "common/chrome.h"

#include "common/brandimages.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace Chrome {

Header buildHeader(QWidget *parent, int LogoHeight)
{
    Header header;
    header.panel = new Panel(parent);
    header.panel->setObjectName(QStringLiteral("pnlHeader"));
    header.panel->setColor(Qt::white);
    // Taller only where its lines need it: a user line broken over two on a narrow screen.
    header.panel->setMinimumHeight(HeaderHeight);
    // Vertically fixed, so stretching the window never hands spare height to the header.
    header.panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header.panel->setBorderSides(Panel::Bottom);
    auto *row = new QHBoxLayout(header.panel);
    // No right margin, so the logo's fixed-width room reaches the panel's edge.
    row->setContentsMargins(8, 3, 0, 3);
    row->setSpacing(0);
    header.lines = new QGridLayout;
    header.lines->setHorizontalSpacing(5);
    header.lines->setVerticalSpacing(1);
    // Column 1 takes the spare width, keeping the icon column as narrow as its icons.
    header.lines->setColumnStretch(1, 1);
    // Stretch 1 gives the grid all spare width in the row, while the logo keeps LogoWidth.
    row->addLayout(header.lines, 1);
    header.logo = headerIcon(zelmarLogo(LogoHeight), header.panel);
    header.logo->setFixedWidth(LogoWidth);
    header.logo->setAlignment(Qt::AlignCenter);
    row->addWidget(header.logo, 0, Qt::AlignVCenter);
    return header;
}

QLabel *headerIcon(const QPixmap &Pixmap, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Pixmap);
    // Fixed to the pixmap's size, so the layout neither stretches nor squeezes the icon.
    label->setFixedSize(Pixmap.size());
    return label;
}

QLabel *headerText(const QString &Text, const QFont &Font, QWidget *parent)
{
    auto *label = new QLabel(Text, parent);
    label->setFont(Font);
    // Plain text, so a caption holding markup-like characters is shown as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

Panel *buildTitlePanel(QWidget *parent, const QString &Caption, Gradient Look, int Height,
                       int Pixels)
{
    auto *title = new Panel(parent);
    title->setFixedHeight(Height);
    title->setColor(Palette::color(Palette::TitleBlue));
    const QColor blue = Palette::color(Palette::TitleBlue);
    // BlueToWhite and WhiteToBlue set the two gradient ends; None leaves only the flat colour set
    // above.
    if (Look == Gradient::BlueToWhite)
        title->setGradient(blue, Qt::white);
    else if (Look == Gradient::WhiteToBlue)
        title->setGradient(Qt::white, blue);
    if (Look != Gradient::None)
        title->setProperty("tag", 1); // keeps its gradient under the common style
    title->setFont(Palette::arial(Pixels));
    title->setCaptionColor(Qt::black);
    title->setBorderSides(Panel::Bottom);
    title->setCaption(Caption);
    return title;
}

ToolBar *buildToolBar(QWidget *parent)
{
    auto *bar = new ToolBar(parent);
    bar->setFixedHeight(ToolBarHeight);
    return bar;
}

SmallWindow buildSmallWindow(QDialog *window, QWidget *holder, QSize Size, const QString &Caption,
                             int Margin)
{
    window->setFixedSize(Size);
    if (const QScreen *screen = window->screen())
        window->move(screen->geometry().center() - QPoint(Size.width() / 2, Size.height() / 2));
    SmallWindow parts;
    parts.column = new QVBoxLayout(holder);
    parts.column->setContentsMargins(Margin, Margin, Margin, Margin);
    parts.column->setSpacing(0);
    parts.title = buildTitlePanel(holder, Caption, Gradient::None);
    parts.title->setBorderSides(Panel::NoSides); // flat: the tool bar follows at once
    parts.column->addWidget(parts.title);
    parts.toolBar = buildToolBar(holder);
    parts.column->addWidget(parts.toolBar);
    return parts;
}

} // namespace Chrome
