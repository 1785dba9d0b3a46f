/*
 * Inserts one demand for each entry of owners. Every value is derived from the index i, with no
 * draws from the random generator. Example for i = 3: the owner is 4 and the cultivar is 1 + 15 %
 * 42 = 16. Condition is "4" and packaging "-1". Size is "8" and price 110. Since 3 % 3 == 0 the
 * demand is priced at 98.0 for supplier 103.
 */
#include "db/demo/builder.h"
#include "db/demo/columns.h"

#include "db/demo/reference.h"

#include <iterator>

namespace ServerDb::Demo {

void DemoBuilder::demands()
{
    Inserter demand(m_db, "TBLSUPPLYREQUEST", cols(Columns::demand));
    const double today = day(m_options.catalogDate);
    const QList<qint64> owners = {1, 1, 1, 4, 4, 5, 6, 8};
    for (int i = 0; i < owners.size(); ++i) {
        const int cultivar = 1 + (i * 5) % int(std::size(cultivars));
        const Cultivar &c = cultivars[cultivar - 1];
        const bool priced = i % 3 == 0;
        demand.row({owners.at(i), QString::number(1 + i % 7), QString::number(cultivar),
                    QStringLiteral("0"), i % 4 == 3 ? QStringLiteral("-1") : QStringLiteral("1"),
                    QString::number(c.crop), QString(), QString::number(5 + i % 4), 1, today - i,
                    QStringLiteral(";%1;").arg(1 + i % 7), today + 7 + i, 80.0 + 10 * i,
                    QStringLiteral("LOSWAL %1").arg(owners.at(i)), i % 2 ? 10 + i : 0, 1000,
                    priced ? 95.0 + i : 0.0, 0, priced ? firstGrower + i : 0});
    }
}

} // namespace ServerDb::Demo
