/*
 * Writes the demo users to TBLUSERS through one shared inserter, together with their sub-number
 * links and per-user condition values. user() derives the address, phone, VAT and activity fields
 * from the id and place, so each account gets distinct but repeatable details. users(), growers()
 * and the window cases all create accounts through it. The fixed ids matter, because sub-numbers,
 * conditions, bids and the UPDATEs in windowCases() refer to users by these numbers.
 */
#include "db/demo/builder.h"

#include "db/demo/reference.h"

#include "core/passwordhash.h"

#include <iterator>

namespace ServerDb::Demo {

// Returns the id it was given. extra supplies usrstatus, usractive and usrVervallen in that order
// and must hold at least three values, because at() reads each of them.
qint64 DemoBuilder::user(qint64 id, const QString &login, const QString &password,
                         const QString &name, const QString &initials, int kind, int level,
                         const QString &place, const QVariantList &extra)
{
    // The list is static, so it is built once; the values of the row below must match it one for
    // one and in this order.
    static const QStringList columns =
        cols("usrid usrloginname usrpasswordhash usrname usrinitials usraccounttype usrLevel "
             "usraddress usrhousenumber usrpostcode usrlocation usrcountry usrtelnr usremail "
             "usrdeliveryaddress usrdeliverylocation usrdeliverypostcode usrdeliverytelnumber "
             "usrdeliverycountry usrdaylimit usrdaytotal usrthrustworthid usrmultilogin "
             "usrActiveFrom usrActiveUntil usrCompanyname usrbtw usrstatus usractive usrVervallen");
    // The inserter is created on the first call and kept in m_users, so every later user,
    // including those windowCases() adds, goes through the same Inserter.
    if (!m_users)
        m_users = std::make_unique<Inserter>(m_db, "TBLUSERS", columns);
    // For user 2 in HILLEGOM this gives street HILLWEG, postcode 2102 AB (100 + 2 % 900) and phone
    // 0252100074 (100000 + 2 * 37 % 900000); house number 3 and usrthrustworthid 3 follow from 1 +
    // id % 120 and 1 + id % 5.
    const QString street = QStringLiteral("%1WEG").arg(place.left(4));
    const QString postcode = QStringLiteral("2%1 AB").arg(100 + id % 900);
    const QString phone = QStringLiteral("0252%1").arg(100000 + id * 37 % 900000);
    // The delivery fields repeat the home place, postcode and phone. The day limit is 250000, the
    // day total 0 and multi-login 0; usrCompanyname is the name, and usrbtw is NL, 800000000 + id
    // and B01.
    m_users->row({id,
                  login,
                  Server::hashPassword(password),
                  name,
                  initials,
                  kind,
                  level,
                  street,
                  QString::number(1 + id % 120),
                  postcode,
                  place,
                  QStringLiteral("NL"),
                  phone,
                  login + QStringLiteral("@example.nl"),
                  QStringLiteral("LOSWAL %1").arg(id),
                  place,
                  postcode,
                  phone,
                  QStringLiteral("NL"),
                  250000,
                  0,
                  1 + id % 5,
                  0,
                  day(QDate(2020, 1, 1)),
                  day(QDate(2099, 12, 31)),
                  name,
                  QStringLiteral("NL%1B01").arg(800000000 + id),
                  extra.at(0),
                  extra.at(1),
                  extra.at(2)});
    return id;
}

void DemoBuilder::users()
{
    // Kinds: 0 unknown, 1 grower, 2 wholesaler, 3 logistics, 4 buyer, 5 employee,
    // 6 auctioneer. Levels: 0 subscriber, 1 buyer, 2 commissionair (3 and 4 alike).
    user(1, QStringLiteral("koper"), QStringLiteral("koper"),
         QStringLiteral("BLOEMBOLLENHANDEL DE VRIES"), QStringLiteral("BDV"), 4, 1,
         QStringLiteral("LISSE"));
    user(2, QStringLiteral("commissionair"), QStringLiteral("commissionair"),
         QStringLiteral("COMMISSIEHANDEL JANSEN"), QStringLiteral("CHJ"), 4, 2,
         QStringLiteral("HILLEGOM"));
    user(3, QStringLiteral("abonnee"), QStringLiteral("abonnee"),
         QStringLiteral("ABONNEE BOLLENNIEUWS"), QStringLiteral("ABN"), 4, 0,
         QStringLiteral("SASSENHEIM"));
    const char *const endBuyers[] = {"TUINCENTRUM GROENRIJK", "EXPORT HOLLAND BULBS",
                                     "BLOEMENHANDEL FLORA", "KWEKERIJ OOSTERHOUT"};
    const char *const endInitials[] = {"TGR", "EHB", "BHF", "KOH"};
    // A sub-number links a commissionair (snruserid) to an end buyer (snrenduserid) under his own
    // sub id; here commissionair 2 gets users 4 to 7 as sub ids 101 to 104.
    Inserter sub(m_db, "TBLSUBNUMBERS", cols("snruserid snrsubid snrenduserid snractive"));
    for (int i = 0; i < 4; ++i) {
        // End buyers take ids 4 to 7, and their place starts two entries into the locations table,
        // wrapping round its size.
        const qint64 id = 4 + i;
        user(id, QStringLiteral("eindkoper%1").arg(i + 1), QStringLiteral("eindkoper%1").arg(i + 1),
             QString::fromLatin1(endBuyers[i]), QString::fromLatin1(endInitials[i]), 4, 1,
             QString::fromLatin1(locations[(i + 2) % std::size(locations)]));
        sub.row({2, 101 + i, id, 1});
    }
    user(8, QStringLiteral("koper3"), QStringLiteral("koper3"),
         QStringLiteral("HANDELSHUIS VAN LEEUWEN"), QStringLiteral("HVL"), 4, 3,
         QStringLiteral("LISSE"));
    user(9, QStringLiteral("commissionair4"), QStringLiteral("commissionair4"),
         QStringLiteral("COMMISSIE BOLLEN WEST"), QStringLiteral("CBW"), 4, 4,
         QStringLiteral("BREEZAND"));
    // End buyer 5 is also linked to commissionair 9, so one end buyer is shared by two
    // commissionairs.
    sub.row({9, 201, 5, 1});
    user(10, QStringLiteral("medewerker"), QStringLiteral("medewerker"),
         QStringLiteral("MEDEWERKER ZELMAR"), QStringLiteral("MZ"), 5, 1, QStringLiteral("LISSE"));
    user(11, QStringLiteral("veilmeester"), QStringLiteral("veilmeester"),
         QStringLiteral("VEILMEESTER ZELMAR"), QStringLiteral("VZ"), 6, 1, QStringLiteral("LISSE"));
    user(12, QStringLiteral("groothandel"), QStringLiteral("groothandel"),
         QStringLiteral("GROOTHANDEL BULBS BV"), QStringLiteral("GBB"), 2, 1,
         QStringLiteral("EMMELOORD"));
    user(13, QStringLiteral("logistiek"), QStringLiteral("logistiek"),
         QStringLiteral("TRANSPORT DE BOER"), QStringLiteral("TDB"), 3, 1,
         QStringLiteral("SASSENHEIM"));
    user(14, QStringLiteral("onbekend"), QStringLiteral("onbekend"),
         QStringLiteral("ONBEKENDE GEBRUIKER"), QStringLiteral("OG"), 0, 1,
         QStringLiteral("LISSE"));
    // Only users 15 to 17 pass extra, setting usrstatus, usractive and usrVervallen to {1,1,0},
    // {0,1,1} and {0,0,0}.
    user(15, QStringLiteral("geblokkeerd"), QStringLiteral("geblokkeerd"),
         QStringLiteral("GEBLOKKEERDE KOPER"), QStringLiteral("GK"), 4, 1, QStringLiteral("LISSE"),
         {1, 1, 0});
    user(16, QStringLiteral("vervallen"), QStringLiteral("vervallen"),
         QStringLiteral("VERVALLEN KOPER"), QStringLiteral("VK"), 4, 1, QStringLiteral("LISSE"),
         {0, 1, 1});
    user(17, QStringLiteral("inactief"), QStringLiteral("inactief"),
         QStringLiteral("INACTIEVE KOPER"), QStringLiteral("IK"), 4, 1, QStringLiteral("LISSE"),
         {0, 0, 0});
    // Condition values are written for buyer 1 (conditions 1, 3 and 4) and commissionair 2
    // (conditions 1 and 7). Each user and condition pair may appear only once, because the table
    // is unique on that pair.
    Inserter conditionRelation(m_db, "TBLUSERCONDITIONS",
                               cols("ucruserid ucrconditionid ucrvalue"));
    for (int c : {1, 3, 4})
        conditionRelation.row({1, c, 1});
    for (int c : {1, 7})
        conditionRelation.row({2, c, 1});
}

void DemoBuilder::growers()
{
    // Grower ids run from firstGrower, one per entry of growerNames, with login and password
    // kweker1, kweker2 and so on, and kind 1; their places cycle through the locations table.
    for (int i = 0; i < int(std::size(growerNames)); ++i) {
        const QString name = QString::fromLatin1(growerNames[i]);
        user(firstGrower + i, QStringLiteral("kweker%1").arg(i + 1),
             QStringLiteral("kweker%1").arg(i + 1), name, QStringLiteral("K%1").arg(i + 1), 1, 1,
             QString::fromLatin1(locations[i % std::size(locations)]));
    }
}

} // namespace ServerDb::Demo
