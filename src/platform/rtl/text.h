#pragma once

#include <QString>
#include <QStringView>

namespace Rtl {

// The text without blanks and control characters (every character up to U+0020) at either end.
QString trimControls(QStringView text);

// Only the ASCII letters change case; every other character, an accented letter too, stays as
// it is.
QString upperCaseAscii(QStringView text);
QString lowerCaseAscii(QStringView text);

// The text as an SQL string literal: in single quotes, each quote inside doubled.
QString quotedStr(const QString &text);

} // namespace Rtl
