#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the auction's own windows, drawn rather than loaded, so they need no files.

// The auction's logo for a header: a tulip beside "ZELMAR" and "BLOEMBOLLENVEILING", height
// pixels high on a transparent ground.
QPixmap zelmarLogo(int height);

// The small icons beside the user line and the helpdesk line of a header.
QPixmap userIcon(int size);
QPixmap helpdeskIcon(int size);

// The program's icon (the tulip), for the tray and the windows.
QIcon brintalIcon();
