#pragma once

class QWidget;

// The common look that every window gets before it shows. Widgets carry the design-time settings
// that Qt has no property for as dynamic properties:
//   "focusColor" (int, BGR number): background of an edit field while it has the focus; 255 is
//                                   kept, every other value becomes 8454143;
//   "tag" (int):                    a panel with tag 0 is drawn themed (a Panel loses its
//                                   gradient); give a panel another tag to keep its design;
//   "visualStyle" (QString):        "themed", or whatever style the panel was designed with;
//   "color" (int, BGR number):      a panel's colour, mirrored in its palette.
namespace FormStyle {

constexpr int EditColor = 16777215;      // white
constexpr int FrameColor = 8421504;      // grey 128,128,128
constexpr int FocusColor = 8454143;      // pale yellow 255,255,128
constexpr int KeptFocusColor = 255;      // red
constexpr int PanelBlue = 16758711;      // 183,183,255
constexpr int PanelLightBlue = 16768477; // 221,221,255

void applyFormStyle(QWidget *form);
void maximizeForm(QWidget *form);

} // namespace FormStyle
