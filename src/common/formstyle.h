#pragma once

class QWidget;

// The common look that every window gets before it shows (the open routines call it). Widgets
// carry the design-time settings that Qt has no property for as dynamic properties:
//   "focusColor" (int, BGR number): background of an edit field while it has the focus;
//                                   Palette::FocusRed is kept, every other value becomes
//                                   Palette::FocusYellow;
//   "tag" (int):                    a panel with tag 0 is drawn themed (a Panel loses its
//                                   gradient); give a panel another tag to keep its design;
//   "visualStyle" (QString):        "themed", or whatever style the panel was designed with;
//   "color" (int, BGR number):      a panel's colour, mirrored in its palette; TitleBlue
//                                   becomes LightBlue.
// Enter in an edit field moves the focus on. Swallows every failure.
void ApplyFormStyle(QWidget *Form);

// Left and top 0, the size of the screen, maximised and brought to the front. Swallows every
// failure.
void MaximizeForm(QWidget *Form);
