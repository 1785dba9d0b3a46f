/*
 * Builds the dataset filter for the period price window from its edits, and checks the names under
 * which a filter may be saved as a settings section.
 */
#include "overviews/periodpricefilter.h"

#include "platform/rtl/text.h"

QString PeriodPriceFilter(const QList<FilterEditText> &Edits)
{
    QString filter;
    for (const FilterEditText &edit : Edits) {
        // An edit whose text trims to nothing adds no condition; the untrimmed text is what goes
        // into the pattern.
        if (Rtl::trimControls(edit.text).isEmpty())
            continue;
        const QString condition =
            QStringLiteral(" UPPER(%1) like ").arg(edit.column) +
            Rtl::quotedStr(QLatin1Char('%') + Rtl::upperCaseAscii(edit.text) + QLatin1Char('%'));
        // The first condition stands alone and each later one follows " AND ", so two filled edits
        // give "<first> AND <second>" with no leading AND.
        filter = filter.isEmpty() ? condition : filter + QStringLiteral(" AND ") + condition;
    }
    return filter;
}

bool IsStorableFilterName(const QString &Name)
{
    if (Name.isEmpty())
        return false;
    for (const QChar c : Name) {
        // Control characters below 0x20 are refused too, so a name cannot hold a line break.
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('=') ||
            c == QLatin1Char(';') || c.unicode() < 0x20)
            return false;
    }
    return true;
}
