#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes plain text lines as a Rich Text Format document, one paragraph per line, in one font.
// Backslashes and braces are escaped, every character outside printable ASCII goes as a Unicode
// escape, tabs as tabs, and line breaks inside a line as line breaks within its paragraph.
// fontPoints is the size in points (8 for the 11-pixel "MS Sans Serif").
QByteArray rtfDocument(const QStringList &paragraphs, const QString &fontName, int fontPoints);
