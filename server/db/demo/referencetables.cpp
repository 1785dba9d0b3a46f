/*
 * Fills the lookup tables from reference.h: crops into TBLSEX, divisions, cultivars, sizes, valid
 * sizes per cultivar, conditions, condition baskets, packagings, units, locations and one version
 * row. Ids are a row's own id field or its position plus one. The udb and back-office columns
 * repeat the id. Nothing here draws from the random generator, so this part does not shift the
 * values of later parts.
 */
#include "db/demo/builder.h"

#include "db/demo/reference.h"

#include "platform/sys/versioninfo.h"

#include <iterator>
#include <utility>

namespace ServerDb::Demo {

void DemoBuilder::referenceTables()
{
    Inserter sex(m_db, "TBLSEX",
                 cols("sexid sexdescription sexudb sexBackOffice sexactive sexVervallen"));
    for (const Crop &c : crops)
        sex.row({c.id, QString::fromLatin1(c.name), c.id, c.id, 1, 0});
    Inserter division(m_db, "TBLDIVISION",
                      cols("dvsid dvsdescription dvsudb dvsBackOffice dvsActive dvsVervallen"));
    for (const Division &d : divisions)
        division.row({d.id, QString::fromLatin1(d.name), d.id, d.id, 1, 0});
    Inserter cultivar(m_db, "TBLCULTIVARS",
                      cols("cltid cltdescription cltudb cltudboriginal cltsexudb cltdivisionudb "
                           "cltBackOffice cltActive cltVervallen cltTransactionKind"));
    int id = 0;
    for (const Cultivar &c : cultivars) {
        ++id;
        // cltudboriginal is the id plus 1000, so APELDOORN with id 1 gets 1001.
        cultivar.row(
            {id, QString::fromLatin1(c.name), id, 1000 + id, c.crop, c.division, id, 1, 0, 0});
    }
    Inserter size(m_db, "TBLSIZE", cols("szeid szedescription szeudb szeBackOffice szeActive"));
    for (int i = 0; i < int(std::size(sizes)); ++i)
        size.row({i + 1, QString::fromLatin1(sizes[i]), i + 1, i + 1, 1});
    // Each cultivar is offered in four neighbouring sizes, smaller ones for the small crops.
    Inserter valid(m_db, "TBLCULTIVARSIZES", cols("cszcultivarid cszsizeid"));
    id = 0;
    for (const Cultivar &c : cultivars) {
        ++id;
        // Must stay the same as the expression in newLot, or lots would get sizes their cultivar
        // does not offer. Example: a tulip (crop 1) has first 4 and gets size ids 5 to 8, from
        // "9/10" to "11/12".
        const int first = c.crop == 4 || c.crop == 8 ? 1 : c.crop == 3 ? 6 : c.crop == 7 ? 8 : 4;
        for (int s = first; s < first + 4; ++s)
            valid.row({id, s + 1});
    }
    Inserter condition(m_db, "TBLCONDITIONS",
                       cols("cndid cnddescription cndudb cndBackOffice cndConditionActive "
                            "cndQualityActive cndActive cndAdditionalDescription cndVervallen"));
    for (int i = 0; i < int(std::size(conditions)); ++i)
        condition.row({i + 1, QString::fromLatin1(conditions[i].description), i + 1, i + 1,
                       i < 7 ? 1 : 0, 1, 1, QString::fromLatin1(conditions[i].additional), 0});
    Inserter basket(m_db, "TBLBASKETS", cols("ID_Basket MANDJE ID_Condition AKTIEF"));
    const QList<std::pair<const char *, QList<int>>> baskets = {
        {"STANDAARD", {1, 3, 6}}, {"EXPORT", {1, 3, 4, 7}}, {"BIOLOGISCH", {8, 6}}, {"OUD", {2}}};
    int basketId = 0;
    // Baskets get ids 1 to 4 in list order, with one row for each member condition id. Example:
    // EXPORT has id 2 and gets rows for conditions 1, 3, 4 and 7. OUD, with id 4, is inactive.
    for (const auto &[name, members] : baskets) {
        ++basketId;
        for (int m : members)
            basket.row({basketId, QString::fromLatin1(name), m, basketId == 4 ? 0 : 1});
    }
    Inserter packaging(m_db, "TBLEMBALLAGE",
                       cols("embid embdescription embshort embudb embBackOffice embactive"));
    for (const Packaging &p : packagings)
        packaging.row({p.id, QString::fromLatin1(p.description), QString::fromLatin1(p.shortName),
                       p.id, p.id, 1});
    // Unit 1 is the one that lots and demands store.
    Inserter unit(m_db, "TBLUNITS", cols("untid untdescription untudb"));
    unit.row({1, QStringLiteral("STUKS"), 1});
    unit.row({2, QStringLiteral("KG"), 2});
    Inserter location(m_db, "TBLLOCATIONS", cols("locid locdescription"));
    for (int i = 0; i < int(std::size(locations)); ++i)
        location.row({i + 1, QString::fromLatin1(locations[i])});
    Inserter version(m_db, "TBLVERSIONINFO", cols("vnfBuyer vnfSupplier vnfBuyerUrl"));
    // The client of this build is the current one, so the demo offers it no update.
    version.row({Sys::VersionInfo().fileVersion(), QStringLiteral("5.4.0.0"),
                 QStringLiteral("https://www.zelmar.nl/brintal")});
}

} // namespace ServerDb::Demo
