#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Drags a grid column out of source as a move: the column's number under mimeType, with the
// picture of area of source under the cursor where it was pressed (pressPos). Returns when it
// is dropped, with what the target did (Qt::IgnoreAction when nothing took it).
Qt::DropAction dragColumn(QWidget *source, const char *mimeType, int column, const QRect &area,
                          QPoint pressPos);
