#include "data/conditiontext.h"

namespace {

bool isAsciiLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}
bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// Blanks and control characters, as the lists' descriptions may carry them at either end.
QString trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

int conditionId(const QString &item)
{
    bool ok = false;
    const int id = item.toInt(&ok, 10);
    return ok ? id : -1;
}

} // namespace

QString CapitalizeFirst(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (i == 0 && isAsciiLower(c))
            result[i] = QChar(c.unicode() - u'a' + u'A');
        else if (i > 0 && isAsciiUpper(c))
            result[i] = QChar(c.unicode() - u'A' + u'a');
    }
    return result;
}

QString FormatQualityText(const QString &conditionList, const ConditionDescriber &describe)
{
    try {
        QString text;
        QString item;
        for (const QChar c : conditionList) {
            if (c != u';') {
                item.append(c);
                continue;
            }
            const QString description = trimControls(describe(conditionId(item)));
            if (!description.isEmpty())
                text += QStringLiteral("\r\n") + description;
            item.clear();
        }
        return text;
    } catch (...) {
        return QStringLiteral("?");
    }
}
