/*
 * Splits off the first delimited item of a text and shortens the text in place; for example
 * "a;b;c" with ";" returns "a" and leaves "b;c".
 */
#include "data/MOXUtil.h"

#include <QDebug>

#include <exception>

QString Getitem(QString &text, const QString &delimiter)
{
    try {
        const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
        if (at < 0) {
            QString item = text;
            text.clear();
            return item;
        }
        QString item = text.left(at);
        // Removes the delimiter along with the item, so the next call starts right at the
        // following item.
        text.remove(0, at + delimiter.size());
        return item;
    } catch (const std::exception &e) {
        qDebug().noquote() << "MOXUTIL:function Getitem : Error: " +
                                  QString::fromLocal8Bit(e.what());
    } catch (...) {
        qDebug().noquote() << "MOXUTIL:function Getitem : Error: unknown";
    }
    return QString();
}
