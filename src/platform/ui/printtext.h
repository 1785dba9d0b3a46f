#pragma once

#include <QFont>
#include <QString>

class QWidget;

// Printing a plain text as a document of its own: the whole text, over as many pages as it takes,
// as one print job.
namespace PrintText {

// Prints on the default printer without asking. Where the system has no printer the text goes to
// a PDF file that the user names; false when printing failed or the user cancelled that choice.
bool printDirect(const QString &text, const QFont &font, const QString &jobName,
                 QWidget *parent = nullptr);

// Writes the text as a PDF file; a positive number when written, 0 on failure.
int printToPdf(const QString &text, const QFont &font, const QString &jobName,
               const QString &fileName);

} // namespace PrintText
