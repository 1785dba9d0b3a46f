#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// The program's colours (Windows colour numbers: blue * 65536 + green * 256 + red) and its font.
namespace Palette {

constexpr int TitleBlue = 16758711;  // 183,183,255: title bars, and panels before the style
constexpr int LightBlue = 16768477;  // 221,221,255: what the common style makes of TitleBlue
constexpr int FocusYellow = 8454143; // 255,255,128: an edit field that has the focus
constexpr int FocusRed = 255;        // a focus colour that the common style keeps
constexpr int EditWhite = 16777215;  // an edit field's background
constexpr int FrameGrey = 8421504;   // 128,128,128: an edit field's frame
constexpr int Red = 255;             // a menu button's ring under the pointer when not usable
constexpr int Green = 32768;         // 0,128,0: the login dialog's connection line
constexpr int BoxFrame = 2105376;    // 32,32,32: the message box's frame

// The working windows' grids and header.
constexpr int SelectionBlue = 16744448;   // 0,128,255: the selected row, white text on it
constexpr int FrameNavy = 8388608;        // 0,0,128: a grid's frame while it has the focus
constexpr int LedgerGrey = 15461355;      // 235,235,235: the even rows of a statement
constexpr int LedgerSelection = 16768959; // 191,223,255: a statement's selected row
constexpr int LinkBlue = 16711680;        // 0,0,255: the header's end-buyer link

// The demands and their pickers.
constexpr int RowGrey = 15132390;        // 230,230,230: every other row of a picker's list
constexpr int FavouriteYellow = 8257535; // 255,255,125: a favourite cultivar
constexpr int BasketGreen = 65280;       // 0,255,0: a basket title just clicked

// The note on Select bids in the bids overview.
constexpr int SelectNoteYellow = 15138815; // 255,255,230

// The main window's menu: its pages and the large buttons on them.
constexpr int MenuPageGrey = 16119543;    // 247,246,245: the page, and a button's resting ring
constexpr int MenuFrame = 5460819;        // 83,83,83: a button's frames
constexpr int MenuSelection = 16749459;   // 147,147,255: the ring under the pointer
constexpr int MenuRingVisited = 16317178; // 250,250,248: the ring once the pointer has left

constexpr int Black = 0;
constexpr int White = 16777215;

// Lot rows: the sales channels, the over-list and rest states and the own-bid marks.
constexpr int SelectRow = 16233456;               // 240,179,247
constexpr int SelectRowSelected = 11998119;       // 167,19,183
constexpr int DirectPriceRow = 10944466;          // 210,255,166
constexpr int DirectPriceRowSelected = 7471032;   // 184,255,113
constexpr int BidRequestedRow = 16765650;         // 210,210,255
constexpr int BidRequestedRowSelected = 16756398; // 174,174,255
constexpr int OverListRow = 13749174;             // 182,203,209
constexpr int AuctionPriceCell = 1237246;         // 254,224,18
constexpr int OwnBidPlaced = 10473471;            // 255,207,159: not yet definitive
constexpr int OwnBidDefinitive = 33023;           // 255,128,0
constexpr int RestCell = 16739436;                // 108,108,255
constexpr int EitherOrCell = 65535;               // 255,255,0

// The bid entry: the block label of a lot without an auction price, the user line while an end
// buyer is chosen for one bid.
constexpr int BlockPlain = 8454016;      // 128,255,128
constexpr int TemporaryUserLine = 65535; // 255,255,0

// Photos and last prices.
constexpr int PhotoBackground = 14211288;   // 216,216,216: an image area
constexpr int PhotoCaption = 8454143;       // 255,255,128: an image area's caption bar
constexpr int LastPriceSelected = 16771538; // 210,233,255: the last-price list's focused row

// The flat buttons of the small dialogs (the period picker's day buttons).
constexpr int ButtonFace = 15791348; // 244,244,240
constexpr int ButtonFrame = 7617536; // 0,60,116
constexpr int ButtonLit = White;     // under the pointer
// The colour buttons of the period price window's filter panel.
constexpr int ButtonHighlight = 16026986; // 106,141,244: the frame, and the button pressed
constexpr int ButtonHotTrack = 3983359;   // 255,199,60: the frame under the pointer

// The overviews' prints.
constexpr int ReportBandGrey = 9737876; // 148,150,148: a printed page's header and footer

// Arial in pixels, as the windows are designed.
constexpr int TitlePixels = 21;      // title bars of the message and number boxes
constexpr int SmallTitlePixels = 19; // title panels of the text box and the working windows
constexpr int HeaderPixels = 16;     // the application line of a working window's header
constexpr int InfoTextPixels = 13;   // the text of the help window
constexpr int MessagePixels = 12;    // the message box's text, the progress caption
constexpr int FieldPixels = 11;      // prompts and edit fields
constexpr int HeaderPoints = 14;     // the main window's header, in points

QColor color(int windowsColorNumber);
// How far apart two colours are to the eye: the contrast ratio of their relative luminances, from
// 1 (alike) to 21 (black on white); text reads well from 4.5.
double contrastRatio(const QColor &a, const QColor &b);
// Black or white, whichever reads better on the background: the one colour rule for text on a
// background a window does not choose its text colour for (a tool bar on a coloured frame).
QColor textColorFor(const QColor &background);
// A CSS colour "rgb(r,g,b)" for style sheets.
QString cssColor(int windowsColorNumber);
QFont arial(int pixels, bool bold = false);
QFont arialPoints(int points, bool bold = false);
// The widget's own font with the family set to Arial, its size kept.
void setArial(QWidget *widget);

} // namespace Palette
