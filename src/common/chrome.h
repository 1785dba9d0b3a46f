#pragma once

#include "common/palette.h"

#include <QSize>
#include <QString>
#include <Qt>

class Panel;
class QDialog;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
class ToolBar;

// The parts that frame the program's windows: the white header with the logo, the blue title
// panel and the tool bar, built in one place each, and their sizes.
namespace Chrome {

constexpr int HeaderHeight = 74;  // pixels
constexpr int TitleHeight = 45;   // pixels: the working windows, the main window, the dialogs
constexpr int ToolBarHeight = 29; // pixels
// The title heights of the boxes that differ from TitleHeight, in pixels.
constexpr int BoxTitleHeight = 37;      // the input boxes and the date selections
constexpr int MessageTitleHeight = 39;  // the warning message
constexpr int LoginTitleHeight = 40;    // the login
constexpr int ProgressTitleHeight = 44; // the progress window
constexpr int HeaderIcon = 14;          // pixels: the icons beside the header's lines
constexpr int LogoWidth = 261;          // pixels: the room of the logo at the header's right

// The white header: a grid of lines at the left (column 0 for an icon, column 1 for the text,
// which stretches) and the logo, scaled to LogoHeight, centred in its room at the right.
struct Header
{
    Panel *panel = nullptr;
    QGridLayout *lines = nullptr;
    QLabel *logo = nullptr;
};
Header buildHeader(QWidget *parent, int LogoHeight = HeaderHeight - 10);

// An icon of the header, at its own size.
QLabel *headerIcon(const QPixmap &Pixmap, QWidget *parent);
// A plain-text line of the header.
QLabel *headerText(const QString &Text, const QFont &Font, QWidget *parent);

// Which way the title panel's gradient runs, from top to bottom.
enum class Gradient { None, BlueToWhite, WhiteToBlue };

// The blue title panel with its caption in Arial, black; it keeps its gradient under the common
// style.
Panel *buildTitlePanel(QWidget *parent, const QString &Caption, Gradient Look,
                       int Height = TitleHeight, int Pixels = Palette::SmallTitlePixels);

// A tool bar of the chrome's height.
ToolBar *buildToolBar(QWidget *parent);

// The small windows of the photos and the last prices: a fixed size centred on the screen (the
// photo windows with a single border and only the system menu), a flat title panel and a tool bar
// below it, in a column that the window fills further.
inline constexpr Qt::WindowFlags FixedWindowFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowCloseButtonHint;
struct SmallWindow
{
    Panel *title = nullptr;
    ToolBar *toolBar = nullptr;
    QVBoxLayout *column = nullptr;
};
// Fixes window at Size, centred, and builds the column on holder (the window or a frame panel
// in it) with Margin pixels round it.
SmallWindow buildSmallWindow(QDialog *window, QWidget *holder, QSize Size, const QString &Caption,
                             int Margin = 0);

} // namespace Chrome
