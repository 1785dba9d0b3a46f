/*
 * Packs the column number as decimal text under mimeType, grabs area as the drag picture with its
 * hotspot at the press point, and blocks in exec until the drop.
 */
#include "platform/ui/columndrag.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

Qt::DropAction dragColumn(QWidget *source, const char *mimeType, int column, const QRect &area,
                          QPoint pressPos)
{
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(mimeType), QByteArray::number(column));
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    drag->setPixmap(source->grab(area));
    drag->setHotSpot(pressPos - area.topLeft());
    return drag->exec(Qt::MoveAction);
}
