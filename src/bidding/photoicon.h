#pragma once

#include <QPixmap>

// The picture of the photo command: a small camera, also shown in the lot grids' photo column.
QPixmap photoIcon(int size);
