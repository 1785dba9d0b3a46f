#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

// Files that the client wrote, read back by independent tools rather than by our own code.

// Every cell of the first sheet of an .xls file as [xlrd type, value], read by python3-xlrd.
QJsonArray xlrdCells(const QString &fileName);
// The value of one cell as text; empty outside the sheet.
QString xlrdText(const QJsonArray &cells, int row, int column);

// Whether poppler's pdftotext is installed.
bool havePdfToText();
// The text of a PDF file through pdftotext, one string per page.
QStringList pdfPages(const QString &fileName);

// Everything the local log wrote so far to its files in the LOGGING folder of applicationFolder.
QByteArray localLogFiles(const QString &applicationFolder);
