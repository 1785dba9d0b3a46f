/*
 * Builds the filter by appending AND-clauses to one that keeps only lots with splsendtoxbq true,
 * first an optional date clause, then a status clause.
 */
#include "bidding/supplyfilter.h"

QString SupplyFilterText(CatalogueChoice Choice, Rtl::DateTime CatalogDate,
                         Rtl::DateTime NextCatalogDate)
{
    QString filter = QStringLiteral("(splsendtoxbq = true)");
    const auto onDate = [&filter](Rtl::DateTime date) {
        filter +=
            QStringLiteral(" AND (splselldate = '") + Rtl::formatDate(date) + QStringLiteral("')");
    };
    // Only the active and next catalogue add a sell-date clause; OverList and OwnBids keep lots of
    // every date.
    if (Choice == CatalogueChoice::ActiveCatalogue)
        onDate(CatalogDate);
    else if (Choice == CatalogueChoice::NextCatalogue)
        onDate(NextCatalogDate);
    // OverList keeps status 3 alone; every other choice, OwnBids included, excludes statuses 2, 3,
    // 5, 6 and 8.
    if (Choice == CatalogueChoice::OverList)
        filter += QStringLiteral(" AND (splstatus = 3)");
    else
        filter += QStringLiteral(" AND (splstatus <> 2) AND (splstatus <> 3) AND (splstatus <> 5)"
                                 " AND (splstatus <> 6) AND (splstatus <> 8)");
    return filter;
}
