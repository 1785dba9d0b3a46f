#pragma once

#include "common/palette.h"

#include <QString>

class Panel;
class QGridLayout;
class QLabel;
class QWidget;

// The parts that frame the program's windows: the white header with the logo and the blue title
// panel, built in one place each, and their sizes.
namespace Chrome {

constexpr int HeaderHeight = 74;  // pixels
constexpr int TitleHeight = 45;   // pixels: the working windows, the main window, the dialogs
constexpr int ToolBarHeight = 29; // pixels
constexpr int HeaderIcon = 14;    // pixels: the icons beside the header's lines
constexpr int LogoWidth = 261;    // pixels: the room of the logo at the header's right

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

} // namespace Chrome
