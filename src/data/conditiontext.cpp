/*
 * Turns a ";"-separated condition-id list into text lines, one per described condition, through
 * the caller's describer.
 */
#include "data/conditiontext.h"

#include "platform/rtl/text.h"

namespace {

int conditionId(const QString &item)
{
    bool ok = false;
    const int id = item.toInt(&ok, 10);
    // An empty or non-numeric item gives -1; for ";12;15;" the empty item before the first ";"
    // asks for id -1, then 12 and 15.
    return ok ? id : -1;
}

} // namespace

QString CapitalizeFirst(const QString &text)
{
    QString result = Rtl::lowerCaseAscii(text);
    if (!result.isEmpty())
        result[0] = Rtl::upperCaseAscii(result.first(1)).at(0);
    return result;
}

QString FormatQualityText(const QString &conditionList, const ConditionDescriber &describe)
{
    try {
        QString text;
        QString item;
        for (const QChar c : conditionList) {
            // An item is only passed on when its ";" arrives, so a tail without one is dropped.
            if (c != u';') {
                item.append(c);
                continue;
            }
            const QString description = Rtl::trimControls(describe(conditionId(item)));
            if (!description.isEmpty())
                text += QStringLiteral("\r\n") + description;
            item.clear();
        }
        return text;
    } catch (...) {
        // Covers an exception thrown by the describer as well as any other.
        return QStringLiteral("?");
    }
}
