#pragma once

#include <QString>

// Splits off the first item of text at delimiter: returns the text before the first delimiter and
// leaves what follows it in text; without the delimiter (or with an empty one) returns the whole
// text and leaves text empty. Never throws: a failure goes to the debugger output.
QString Getitem(QString &text, const QString &delimiter);
