/*
 * Small text helpers that decide by plain code values rather than by locale or Unicode properties.
 * They trim by code value, change case for ASCII letters only and quote text for SQL.
 */
#include "platform/rtl/text.h"

namespace Rtl {

QString trimControls(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    // end never moves below begin, so text made only of blanks and control characters gives an
    // empty string.
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString upperCaseAscii(QStringView text)
{
    QString result = text.toString();
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

QString lowerCaseAscii(QStringView text)
{
    QString result = text.toString();
    for (QChar &c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

QString quotedStr(const QString &text)
{
    QString doubled = text;
    // O'Brien becomes 'O''Brien'; an empty text becomes two quotes.
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

} // namespace Rtl
