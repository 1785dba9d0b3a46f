#pragma once

#include <QPixmap>

// The pictures of the message box's title bar, drawn rather than loaded, so they need no files.

// An orange triangle with an exclamation mark.
QPixmap warningIcon(int size);

// Two speech bubbles, one with a question mark and one with an exclamation mark.
QPixmap helpIcon(int size);
