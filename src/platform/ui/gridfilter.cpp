/*
 * Helpers for the grid's row filter. They list and remove conditions by column, and match one
 * condition against a cell's display text, either exactly or with a SQL-style like pattern.
 */
#include "platform/ui/gridfilter.h"

QStringList GridFilter::columns() const
{
    QStringList result;
    for (const GridFilterCondition &c : conditions) {
        // The contains check keeps each column once, in the order conditions first name it.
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

namespace {

bool sameCharacter(QChar a, QChar b, Qt::CaseSensitivity cs)
{
    // With case-insensitive matching, each single character is compared by its case-folded form.
    return a == b || (cs == Qt::CaseInsensitive && a.toCaseFolded() == b.toCaseFolded());
}

} // namespace

bool gridConditionMatch(const GridFilterCondition &condition, QStringView text,
                        Qt::CaseSensitivity cs)
{
    return condition.op == GridFilterCondition::Op::Equal
               ? text.compare(condition.value, cs) == 0
               : gridLikeMatch(text, condition.value, cs);
}

bool gridLikeMatch(QStringView text, QStringView pattern, Qt::CaseSensitivity cs)
{
    // Greedy matching with one backtrack point for the last %, linear for ordinary patterns.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        // A literal character or _ consumes one character from both the text and the pattern; a %
        // never matches literally and falls through to the next branch.
        if (p < pattern.size() && (pattern[p] == u'_' || sameCharacter(pattern[p], text[t], cs)) &&
            pattern[p] != u'%') {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            // Remembers the last % and the text position, then first tries letting it match an
            // empty run.
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            // On a mismatch after a %, the % takes one more text character and matching resumes
            // just after it; e.g. "a%c" against "abc": % matches empty and fails on b, then takes
            // b, and c matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing % signs match the empty rest of the text, so "ab%" matches "ab".
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}
