#pragma once

#include <QPixmap>

// The pictures of the working windows' headers and title panels beside those of brandimages.h,
// drawn rather than loaded, so they need no files.

// An auction hammer.
QPixmap hammerIcon(int size);

// A blue circular information sign.
QPixmap informationIcon(int size);
