/*
 * Compares versions by splitting them at dots and walking the longer list, padding the shorter
 * with 0; the first unequal pair decides.
 */
#include "app/versioncompare.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isNumber(const QString &part)
{
    return !part.isEmpty() &&
           std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Digit strings of any length, without converting them: fewer significant digits is smaller.
int compareNumbers(QString a, QString b)
{
    // Leading zeros go but one digit stays, so "007" becomes "7" and "000" becomes "0". Example:
    // "7" against "10" has fewer digits, so the result is -1.
    while (a.size() > 1 && a.front() == u'0')
        a.remove(0, 1);
    while (b.size() > 1 && b.front() == u'0')
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return sign(a.compare(b));
}

// A missing or empty part counts as 0.
QString partOrZero(const QStringList &parts, qsizetype i)
{
    return i < parts.size() && !parts[i].isEmpty() ? parts[i] : QStringLiteral("0");
}

} // namespace

int CompareVersions(const QString &a, const QString &b)
{
    const QStringList partsA = a.trimmed().split(u'.');
    const QStringList partsB = b.trimmed().split(u'.');
    const qsizetype count = std::max(partsA.size(), partsB.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString partA = partOrZero(partsA, i);
        const QString partB = partOrZero(partsB, i);
        // Mixed pairs compare as UTF-16 text: "9a" against "10" gives 1, since '9' follows '1';
        // sign() turns any magnitude into -1, 0 or 1.
        const int result = isNumber(partA) && isNumber(partB) ? compareNumbers(partA, partB)
                                                              : sign(partA.compare(partB));
        if (result != 0)
            return result;
    }
    return 0;
}
