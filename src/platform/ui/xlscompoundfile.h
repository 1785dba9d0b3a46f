#pragma once

#include <QByteArray>
#include <QString>

namespace Xls {

// Wraps one stream into an OLE2 compound file (version 3, 512-byte sectors), the container of an
// Excel 97-2003 workbook. Only what a workbook needs: a root entry and the one named stream.
// A stream shorter than 4096 bytes is padded to that size so that it never goes into the mini
// stream; readers stop at the workbook's own end record.
QByteArray compoundFile(const QString &streamName, QByteArray stream);

} // namespace Xls
