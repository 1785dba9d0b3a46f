#include "platform/ui/gridfilter.h"

QStringList GridFilter::columns() const
{
    QStringList result;
    for (const GridFilterCondition &c : conditions) {
        if (!result.contains(c.column))
            result.append(c.column);
    }
    return result;
}

QList<GridFilterCondition> GridFilter::conditionsOn(const QString &column) const
{
    QList<GridFilterCondition> result;
    for (const GridFilterCondition &c : conditions) {
        if (c.column == column)
            result.append(c);
    }
    return result;
}

void GridFilter::removeColumn(const QString &column)
{
    conditions.removeIf([&](const GridFilterCondition &c) { return c.column == column; });
}

bool gridLikeMatch(QStringView text, QStringView pattern)
{
    // Greedy matching with one backtrack point for the last %, linear for ordinary patterns.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t]) &&
            pattern[p] != u'%') {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}
