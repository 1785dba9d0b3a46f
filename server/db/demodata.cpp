#include "db/demodata.h"

#include "db/demophoto.h"

#include "core/passwordhash.h"
#include "platform/rtl/datetime.h"
#include "platform/sys/versioninfo.h"

#include <sqlite3.h>

#include <QColor>
#include <QStringList>
#include <QVariant>

#include "core/database.h"

#include <random>
#include <stdexcept>

namespace ServerDb {

namespace {

// One prepared INSERT, run once per row with the values in column order.
class Inserter
{
public:
    Inserter(sqlite3 *db, const char *table, const QStringList &columns)
        : m_db(db)
    {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?%1").arg(i + 1));
        m_stmt = Server::Statement(
            db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QLatin1String(table), columns.join(u','), marks.join(u',')));
    }

    qint64 row(const QVariantList &values)
    {
        m_stmt.reset();
        for (int i = 0; i < values.size(); ++i)
            bind(i + 1, values.at(i));
        m_stmt.run();
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    void bind(int index, const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            m_stmt.bindNull(index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
            m_stmt.bindInteger(index, v.toLongLong());
            break;
        case QMetaType::Double:
            m_stmt.bindFloat(index, v.toDouble());
            break;
        case QMetaType::QByteArray:
            m_stmt.bindBlob(index, v.toByteArray());
            break;
        default:
            m_stmt.bindText(index, v.toString());
            break;
        }
    }

    sqlite3 *m_db;
    Server::Statement m_stmt;
};

QStringList cols(const char *list)
{
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

double day(QDate date)
{
    return Rtl::DateTime::fromDate(date).days;
}

struct Crop
{
    int id;
    const char *name;
    QColor colour;
};

const Crop crops[] = {
    {1, "TULP", QColor(220, 40, 60)},    {2, "NARCIS", QColor(245, 210, 40)},
    {3, "HYACINT", QColor(70, 90, 210)}, {4, "KROKUS", QColor(150, 80, 200)},
    {5, "IRIS", QColor(60, 60, 180)},    {6, "ALLIUM", QColor(170, 60, 170)},
    {7, "LELIE", QColor(250, 150, 170)}, {8, "MUSCARI", QColor(40, 70, 170)},
};

struct Division
{
    int id;
    const char *name;
};

const Division divisions[] = {
    {1, "ENKEL VROEG"},   {2, "DUBBEL VROEG"}, {3, "TRIUMF"},   {4, "DARWIN HYBRIDE"},
    {5, "ENKEL LAAT"},    {6, "LELIEBLOEMIG"}, {7, "FRANJE"},   {8, "PAPEGAAI"},
    {9, "DUBBEL LAAT"},   {10, "BOTANISCH"},   {11, "TROMPET"}, {12, "TAZETTA"},
    {13, "GROOTBLOEMIG"}, {14, "ORIENTAL"},
};

struct Cultivar
{
    const char *name;
    int crop;
    int division;
};

// Cultivar ids follow this order from 1; "Jeanne d'Arc" keeps a quote in a block key's text.
const Cultivar cultivars[] = {
    {"APELDOORN", 1, 4},         {"GOLDEN APELDOORN", 1, 4},
    {"PINK IMPRESSION", 1, 4},   {"RED IMPRESSION", 1, 4},
    {"WORLD'S FAVOURITE", 1, 4}, {"STRONG GOLD", 1, 3},
    {"PURPLE PRINCE", 1, 1},     {"AD REM", 1, 4},
    {"LEEN VAN DER MARK", 1, 3}, {"NEGRITA", 1, 3},
    {"BARCELONA", 1, 3},         {"DYNASTY", 1, 3},
    {"QUEEN OF NIGHT", 1, 5},    {"MENTON", 1, 5},
    {"ANGELIQUE", 1, 9},         {"MONTE CARLO", 1, 2},
    {"DOUBLE PRICE", 1, 2},      {"BALLERINA", 1, 6},
    {"BLACK PARROT", 1, 8},      {"FRINGED ELEGANCE", 1, 7},
    {"TETE-A-TETE", 2, 11},      {"DUTCH MASTER", 2, 11},
    {"CARLTON", 2, 13},          {"ICE FOLLIES", 2, 13},
    {"JETFIRE", 2, 11},          {"FEBRUARY GOLD", 2, 11},
    {"BRIDAL CROWN", 2, 12},     {"DELFT BLUE", 3, 13},
    {"PINK PEARL", 3, 13},       {"JAN BOS", 3, 13},
    {"CARNEGIE", 3, 13},         {"FLOWER RECORD", 4, 13},
    {"JEANNE D'ARC", 4, 13},     {"PICKWICK", 4, 13},
    {"HARMONY", 5, 10},          {"KATHARINE HODGKIN", 5, 10},
    {"PURPLE SENSATION", 6, 10}, {"GLOBEMASTER", 6, 10},
    {"STARGAZER", 7, 14},        {"CASA BLANCA", 7, 14},
    {"ARMENIACUM", 8, 10},       {"BLUE SPIKE", 8, 10},
};

const char *const sizes[] = {"5/6",   "6/7",   "7/8",   "8/9",   "9/10",  "10/11",
                             "10/12", "11/12", "12/13", "12/14", "14/16", "16/18"};

struct Condition
{
    const char *description;
    const char *additional;
};

// No description is a prefix of another (the client locates them by prefix).
const Condition conditions[] = {
    {"A-KWALITEIT", "KLASSE A"},
    {"B-KWALITEIT", "KLASSE B"},
    {"NAK-GEKEURD", "NAK GEKEURD"},
    {"VIRUSVRIJ", "VIRUSVRIJ"},
    {"LICHT BESCHADIGD", "KLASSE C"},
    {"SCHIMMELVRIJ", "SCHIMMELVRIJ"},
    {"EXTRA GESORTEERD", "EXTRA"},
    {"BIOLOGISCH", "BIO"},
    {"GEPELD", "GEPELD"},
    {"ONGEPELD", "ONGEPELD"},
};

struct Packaging
{
    int id;
    const char *description;
    const char *shortName;
};

// 9995 and above are bulk, 9999 loose goods.
const Packaging packagings[] = {
    {1, "KIST", "KIST"},          {2, "DOOS", "DOOS"},      {3, "KRAT", "KRAT"},
    {4, "ZAK 25 KG", "ZAK"},      {5, "CONTAINER", "CONT"}, {9995, "BULK", "BULK"},
    {9999, "LOS GESTORT", "LOS"},
};

const char *const locations[] = {"LISSE",           "HILLEGOM", "SASSENHEIM",
                                 "NOORDWIJKERHOUT", "BREEZAND", "EMMELOORD"};

const char *const growerNames[] = {
    "KWEKERIJ DE TULPENHOF", "BLOEMBOLLEN VAN DAM", "FA. J. DE GROOT & ZN",  "KWEKERIJ ZONNEVELD",
    "BOLLENBEDRIJF DUIN",    "VOF KEUR BOLLEN",     "KWEKERIJ HET ANKER",    "BOLLENKWEKERIJ BREED",
    "FA. VAN DER SLOOT",     "KWEKERIJ DE ZILK",    "BOLLEN BV NOORDERLAND", "KWEKERIJ ROOZENDAAL",
    "FA. P. BAKKER",         "KWEKERIJ DE POLDER",  "BLOEMBOLLEN KOOT",      "KWEKERIJ WESTEINDE",
    "BOLLENHOF SMIT",        "FA. VELDHUIS",        "KWEKERIJ LAGEWEG",      "BOLLENBEDRIJF KAAG",
};

struct Lot
{
    qint64 id;
    QDate sellDate;
    int crop;
    int cultivar;
    int size;
    int condition;
    int division;
    int boxes;
    int content;
    int producer;
    double salePrice;
    bool auction;
    bool select;
};

class DemoBuilder
{
public:
    DemoBuilder(sqlite3 *db, const DemoOptions &options)
        : m_db(db)
        , m_options(options)
        , m_random(20260613)
    {}

    void build()
    {
        referenceTables();
        users();
        growers();
        catalogues();
        pastLotsAndTransactions();
        bids();
        remarks();
        demands();
        newsletter();
        windowCases();
    }

private:
    int pick(int n) { return int(m_random() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    void referenceTables()
    {
        Inserter sex(m_db, "TBLSEX",
                     cols("sexid sexdescription sexudb sexBackOffice sexactive sexVervallen"));
        for (const Crop &c : crops)
            sex.row({c.id, QString::fromLatin1(c.name), c.id, c.id, 1, 0});
        Inserter division(m_db, "TBLDIVISION",
                          cols("dvsid dvsdescription dvsudb dvsBackOffice dvsActive dvsVervallen"));
        for (const Division &d : divisions)
            division.row({d.id, QString::fromLatin1(d.name), d.id, d.id, 1, 0});
        Inserter cultivar(
            m_db, "TBLCULTIVARS",
            cols("cltid cltdescription cltudb cltudboriginal cltsexudb cltdivisionudb "
                 "cltBackOffice cltActive cltVervallen cltTransactionKind"));
        int id = 0;
        for (const Cultivar &c : cultivars) {
            ++id;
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
            const int first = c.crop == 4 || c.crop == 8 ? 1
                              : c.crop == 3              ? 6
                              : c.crop == 7              ? 8
                                                         : 4;
            for (int s = first; s < first + 4; ++s)
                valid.row({id, s + 1});
        }
        Inserter condition(
            m_db, "TBLCONDITIONS",
            cols("cndid cnddescription cndudb cndBackOffice cndConditionActive "
                 "cndQualityActive cndActive cndAdditionalDescription cndVervallen"));
        for (int i = 0; i < int(std::size(conditions)); ++i)
            condition.row({i + 1, QString::fromLatin1(conditions[i].description), i + 1, i + 1,
                           i < 7 ? 1 : 0, 1, 1, QString::fromLatin1(conditions[i].additional), 0});
        Inserter basket(m_db, "TBLBASKETS", cols("ID_Basket MANDJE ID_Condition AKTIEF"));
        const QList<std::pair<const char *, QList<int>>> baskets = {{"STANDAARD", {1, 3, 6}},
                                                                    {"EXPORT", {1, 3, 4, 7}},
                                                                    {"BIOLOGISCH", {8, 6}},
                                                                    {"OUD", {2}}};
        int basketId = 0;
        for (const auto &[name, members] : baskets) {
            ++basketId;
            for (int m : members)
                basket.row({basketId, QString::fromLatin1(name), m, basketId == 4 ? 0 : 1});
        }
        Inserter packaging(m_db, "TBLEMBALLAGE",
                           cols("embid embdescription embshort embudb embBackOffice embactive"));
        for (const Packaging &p : packagings)
            packaging.row({p.id, QString::fromLatin1(p.description),
                           QString::fromLatin1(p.shortName), p.id, p.id, 1});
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

    qint64 user(qint64 id, const QString &login, const QString &password, const QString &name,
                const QString &initials, int kind, int level, const QString &place,
                const QVariantList &extra = {0, 1, 0})
    {
        static const QStringList columns = cols(
            "usrid usrloginname usrpasswordhash usrname usrinitials usraccounttype usrLevel "
            "usraddress usrhousenumber usrpostcode usrlocation usrcountry usrtelnr usremail "
            "usrdeliveryaddress usrdeliverylocation usrdeliverypostcode usrdeliverytelnumber "
            "usrdeliverycountry usrdaylimit usrdaytotal usrthrustworthid usrmultilogin "
            "usrActiveFrom usrActiveUntil usrCompanyname usrbtw usrstatus usractive usrVervallen");
        if (!m_users)
            m_users = std::make_unique<Inserter>(m_db, "TBLUSERS", columns);
        const QString street = QStringLiteral("%1WEG").arg(place.left(4));
        const QString postcode = QStringLiteral("2%1 AB").arg(100 + id % 900);
        const QString phone = QStringLiteral("0252%1").arg(100000 + id * 37 % 900000);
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

    void users()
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
        Inserter sub(m_db, "TBLSUBNUMBERS", cols("snruserid snrsubid snrenduserid snractive"));
        for (int i = 0; i < 4; ++i) {
            const qint64 id = 4 + i;
            user(id, QStringLiteral("eindkoper%1").arg(i + 1),
                 QStringLiteral("eindkoper%1").arg(i + 1), QString::fromLatin1(endBuyers[i]),
                 QString::fromLatin1(endInitials[i]), 4, 1,
                 QString::fromLatin1(locations[(i + 2) % std::size(locations)]));
            sub.row({2, 101 + i, id, 1});
        }
        user(8, QStringLiteral("koper3"), QStringLiteral("koper3"),
             QStringLiteral("HANDELSHUIS VAN LEEUWEN"), QStringLiteral("HVL"), 4, 3,
             QStringLiteral("LISSE"));
        user(9, QStringLiteral("commissionair4"), QStringLiteral("commissionair4"),
             QStringLiteral("COMMISSIE BOLLEN WEST"), QStringLiteral("CBW"), 4, 4,
             QStringLiteral("BREEZAND"));
        sub.row({9, 201, 5, 1});
        user(10, QStringLiteral("medewerker"), QStringLiteral("medewerker"),
             QStringLiteral("MEDEWERKER ZELMAR"), QStringLiteral("MZ"), 5, 1,
             QStringLiteral("LISSE"));
        user(11, QStringLiteral("veilmeester"), QStringLiteral("veilmeester"),
             QStringLiteral("VEILMEESTER ZELMAR"), QStringLiteral("VZ"), 6, 1,
             QStringLiteral("LISSE"));
        user(12, QStringLiteral("groothandel"), QStringLiteral("groothandel"),
             QStringLiteral("GROOTHANDEL BULBS BV"), QStringLiteral("GBB"), 2, 1,
             QStringLiteral("EMMELOORD"));
        user(13, QStringLiteral("logistiek"), QStringLiteral("logistiek"),
             QStringLiteral("TRANSPORT DE BOER"), QStringLiteral("TDB"), 3, 1,
             QStringLiteral("SASSENHEIM"));
        user(14, QStringLiteral("onbekend"), QStringLiteral("onbekend"),
             QStringLiteral("ONBEKENDE GEBRUIKER"), QStringLiteral("OG"), 0, 1,
             QStringLiteral("LISSE"));
        user(15, QStringLiteral("geblokkeerd"), QStringLiteral("geblokkeerd"),
             QStringLiteral("GEBLOKKEERDE KOPER"), QStringLiteral("GK"), 4, 1,
             QStringLiteral("LISSE"), {1, 1, 0});
        user(16, QStringLiteral("vervallen"), QStringLiteral("vervallen"),
             QStringLiteral("VERVALLEN KOPER"), QStringLiteral("VK"), 4, 1, QStringLiteral("LISSE"),
             {0, 1, 1});
        user(17, QStringLiteral("inactief"), QStringLiteral("inactief"),
             QStringLiteral("INACTIEVE KOPER"), QStringLiteral("IK"), 4, 1, QStringLiteral("LISSE"),
             {0, 0, 0});
        Inserter conditionRelation(m_db, "TBLUSERCONDITIONS",
                                   cols("ucruserid ucrconditionid ucrvalue"));
        for (int c : {1, 3, 4})
            conditionRelation.row({1, c, 1});
        for (int c : {1, 7})
            conditionRelation.row({2, c, 1});
    }

    void growers()
    {
        for (int i = 0; i < int(std::size(growerNames)); ++i) {
            const QString name = QString::fromLatin1(growerNames[i]);
            user(firstGrower + i, QStringLiteral("kweker%1").arg(i + 1),
                 QStringLiteral("kweker%1").arg(i + 1), name, QStringLiteral("K%1").arg(i + 1), 1,
                 1, QString::fromLatin1(locations[i % std::size(locations)]));
        }
    }

    Lot newLot(QDate sellDate)
    {
        Lot lot{};
        lot.sellDate = sellDate;
        lot.cultivar = 1 + pick(int(std::size(cultivars)));
        const Cultivar &c = cultivars[lot.cultivar - 1];
        lot.crop = c.crop;
        lot.division = c.division;
        const int first = c.crop == 4 || c.crop == 8 ? 1 : c.crop == 3 ? 6 : c.crop == 7 ? 8 : 4;
        lot.size = first + 1 + pick(4);
        lot.condition = 1 + pick(7);
        lot.producer = firstGrower + pick(int(std::size(growerNames)));
        lot.content = c.crop == 7 ? 250 : c.crop == 3 ? 500 : 1000 + 500 * pick(4);
        return lot;
    }

    void catalogues()
    {
        static const QStringList columns = cols(
            "splid splglobalid splproducerid splboxes splboxcontent spltotalamount "
            "splboxesoriginal splcondition splcultivar splunit splemballage splsex spldivision "
            "splsize splquality splstatus spltransactionprice spllocationid splselldate "
            "spldeliverdate spldatelogistics splhall splhalllocation splcatalognumber splauction "
            "splremark splsaleprice splsendtoxbq splstartdate splminamount splexpect "
            "splBackOffice splOriginCountry splcertificaatnr sploogstjaar splLogistiekAantal "
            "splRest splBookedBy splChangedBy splBlind splIsSelect splIsConfirmed");
        Inserter supply(m_db, "TBLSUPPLY", columns);
        Inserter photo(m_db, "TBLSUPPLYPHOTOS", cols("pftSupplyID pftImage1 pftImage2 pftImage3"));

        QList<QByteArray> photos;
        for (int v = 0; v < 3; ++v) {
            for (const Crop &c : crops)
                photos.append(lotPhoto(c.colour, v));
        }
        static const char *const remarks[] = {"",
                                              "",
                                              "",
                                              "MOOIE PARTIJ",
                                              "GOED GESORTEERD",
                                              "LICHT BESCHADIGD",
                                              "NIEUWE OOGST",
                                              "SNEL LEVEREN"};

        const int total = std::clamp(m_options.lots, 0, 900000);
        const int today = total * 6 / 10;
        qint64 id = 0;
        int catalogNumber = 0;
        QDate current;
        for (int n = 0; n < total;) {
            const QDate sellDate = n < today ? m_options.catalogDate : m_options.nextCatalogDate;
            if (sellDate != current) {
                current = sellDate;
                catalogNumber = 0;
            }
            // A block: lots of one variety; the channel and grower can differ per lot.
            const Lot block = newLot(sellDate);
            const int blockSize = std::min(2 + pick(5), total - n);
            const double basePrice = 40.0 + pick(400);
            for (int b = 0; b < blockSize; ++b, ++n) {
                Lot lot = block;
                lot.id = ++id;
                if (b > 0 && chance(30))
                    lot.producer = firstGrower + pick(int(std::size(growerNames)));
                const int channel = pick(10);
                // 0-3 auction, 4 auction with price, 5 Select, 6-7 direct with price, 8-9 bid
                // requested.
                lot.auction = channel <= 4;
                lot.select = channel == 5;
                lot.salePrice = channel == 4 || channel == 6 || channel == 7 || channel == 5
                                    ? double(qRound((basePrice + pick(40)) * 100)) / 100.0
                                    : 0.0;
                lot.boxes = 2 + pick(40);
                // Every fifth lot takes the next of the statuses 0 to 8 in turn, the others are
                // open.
                const int status = lot.id % 5 == 0 ? int(lot.id / 5 % 9) : 1;
                const bool emptyLot = chance(2);
                const int rest = chance(10) ? 1 + pick(lot.content - 1) : 0;
                const int totalAmount = emptyLot   ? 0
                                        : rest > 0 ? (lot.boxes - 1) * lot.content + rest
                                                   : lot.boxes * lot.content;
                const int packaging = chance(90) ? 1 + pick(5) : (chance(50) ? 9995 : 9999);
                QString quality = QStringLiteral(";%1;").arg(lot.condition);
                if (chance(40))
                    quality += QStringLiteral("%1;").arg(1 + pick(int(std::size(conditions))));
                const bool blind = chance(15);
                // Some auction lots are confirmed already (the lot query leaves them out).
                if (lot.id % 13 == 4) {
                    lot.auction = true;
                    lot.select = false;
                }
                const QVariant confirmed = lot.id % 13 == 4 ? QVariant(1)
                                           : chance(50)     ? QVariant(0)
                                                            : QVariant();
                const int hall = 1 + pick(4);
                supply.row({lot.id,
                            QStringLiteral("ZM%1").arg(lot.id, 10, 10, QLatin1Char('0')),
                            lot.producer,
                            lot.boxes,
                            lot.content,
                            totalAmount,
                            lot.boxes + pick(5),
                            QString::number(lot.condition),
                            QString::number(lot.cultivar),
                            QStringLiteral("1"),
                            QString::number(packaging),
                            QString::number(lot.crop),
                            QString::number(lot.division),
                            QString::number(lot.size),
                            quality,
                            status,
                            QVariant(),
                            1 + pick(int(std::size(locations))),
                            day(sellDate),
                            day(sellDate.addDays(2 + pick(6))),
                            day(sellDate.addDays(1)),
                            hall,
                            QStringLiteral("H%1-%2%3")
                                .arg(hall)
                                .arg(QChar(u'A' + pick(8)))
                                .arg(1 + pick(40)),
                            ++catalogNumber,
                            lot.auction ? 1 : 0,
                            QString::fromLatin1(remarks[pick(int(std::size(remarks)))]),
                            lot.salePrice,
                            chance(95) ? 1 : 0,
                            day(sellDate),
                            1 + pick(std::max(1, lot.boxes / 4)),
                            chance(10) ? 1 : 0,
                            lot.id,
                            chance(85) ? QStringLiteral("NL") : QStringLiteral("FR"),
                            QStringLiteral("NAK-%1").arg(100000 + lot.id),
                            sellDate.year(),
                            pick(3),
                            rest,
                            0,
                            0,
                            blind ? 1 : 0,
                            lot.select   ? QVariant(1)
                            : chance(50) ? QVariant(0)
                                         : QVariant(),
                            confirmed});
                if (id % 3 == 1 && m_photoRows < maxPhotoRows && !photos.first().isEmpty()) {
                    const int base = (lot.crop - 1) + int(std::size(crops)) * pick(3);
                    photo.row(
                        {lot.id, photos.at(base),
                         chance(60) ? QVariant(photos.at((base + 8) % photos.size())) : QVariant(),
                         chance(30) ? QVariant(photos.at((base + 16) % photos.size()))
                                    : QVariant()});
                    ++m_photoRows;
                }
                if (sellDate == m_options.catalogDate && totalAmount > 0 && status == 1)
                    m_openLots.append(lot);
            }
        }
        m_nextLotId = id + 1;
    }

    // Sold lots of the last weeks with their transactions and the realised prices.
    void pastLotsAndTransactions()
    {
        static const QStringList columns = cols(
            "splid splglobalid splproducerid splboxes splboxcontent spltotalamount "
            "splboxesoriginal splcondition splcultivar splunit splemballage splsex spldivision "
            "splsize splquality splstatus splselldate splauction splsaleprice splsendtoxbq "
            "splstartdate splminamount splBlind splIsSelect spllocationid splcatalognumber");
        Inserter supply(m_db, "TBLSUPPLY", columns);
        Inserter bid(m_db, "TBLBIDS",
                     cols("bidsupplyid bidproducerid biduserid bidamount bidprice bidifif "
                          "bidminamount bidactive bidsendtoxbq bidcommissionair bidDateTime "
                          "bidRest bidprefered"));
        Inserter transaction(m_db, "TBLTRANSACTIONS",
                             cols("trasupplyid trabuyerid traamount traprice trabidid trafromhome "
                                  "trastatus traRestAmount tradatetime"));
        Inserter history(m_db, "TBLSALEPRICEHISTORY",
                         cols("sphdate sphsex sphdivision sphcultivar sphcondition sphsize "
                              "sphprice sphamount"));
        // Buyers with their placing user: the buyer himself, or the commissionair for an end
        // buyer.
        const QList<std::pair<qint64, qint64>> buyers = {{1, 1}, {1, 1}, {4, 2}, {5, 2},
                                                         {6, 2}, {7, 2}, {8, 8}, {5, 9}};
        qint64 id = m_nextLotId;
        for (int daysBack = 1; daysBack <= 21; ++daysBack) {
            const QDate date = m_options.catalogDate.addDays(-daysBack);
            if (date.dayOfWeek() == 7)
                continue;
            for (int i = 0; i < 12; ++i) {
                Lot lot = newLot(date);
                lot.id = id++;
                lot.boxes = 2 + pick(20);
                lot.auction = chance(70);
                const double price = double(qRound((60.0 + pick(300)) * 100)) / 100.0;
                supply.row({lot.id,
                            QStringLiteral("ZM%1").arg(lot.id, 10, 10, QLatin1Char('0')),
                            lot.producer,
                            0,
                            lot.content,
                            0,
                            lot.boxes,
                            QString::number(lot.condition),
                            QString::number(lot.cultivar),
                            QStringLiteral("1"),
                            QString::number(1 + pick(5)),
                            QString::number(lot.crop),
                            QString::number(lot.division),
                            QString::number(lot.size),
                            QStringLiteral(";%1;").arg(lot.condition),
                            4,
                            day(date),
                            lot.auction ? 1 : 0,
                            lot.auction ? 0.0 : price,
                            1,
                            day(date),
                            1,
                            chance(15) ? 1 : 0,
                            chance(10) ? 1 : 0,
                            1 + pick(int(std::size(locations))),
                            i + 1});
                const auto &[buyer, placedBy] = buyers.at(pick(int(buyers.size())));
                const double when = day(date) + 0.4 + pick(20) / 100.0;
                const qint64 bidId = bid.row({lot.id, lot.producer, buyer, lot.boxes, price, 0, 1,
                                              1, 1, placedBy, when - 1, 0, 0});
                const int rest = chance(15) ? 1 + pick(lot.content - 1) : 0;
                transaction.row(
                    {lot.id, buyer, lot.boxes, price, bidId, chance(20) ? 1 : 0, 1, rest, when});
                history.row({day(date), QString::number(lot.crop), QString::number(lot.division),
                             QString::number(lot.cultivar), QString::number(lot.condition),
                             QString::number(lot.size), price, lot.boxes});
            }
        }
        m_nextLotId = id;
    }

    void bids()
    {
        Inserter bid(m_db, "TBLBIDS",
                     cols("bidsupplyid bidproducerid biduserid bidamount bidprice bidifif "
                          "bidminamount bidactive biddeliveryaddress biddeliverypostcode "
                          "biddeliverycity biddeliverytelnumber bidprefered bidsendtoxbq "
                          "bidreason bidcommissionair bidififGroup bidDateTime bidRest"));
        Inserter transaction(m_db, "TBLTRANSACTIONS",
                             cols("trasupplyid trabuyerid traamount traprice trabidid trafromhome "
                                  "trastatus traRestAmount tradatetime"));
        const QList<std::pair<qint64, qint64>> buyers = {{1, 1}, {4, 2}, {5, 2}, {6, 2},
                                                         {7, 2}, {8, 8}, {1, 1}, {4, 2}};
        static const std::pair<int, const char *> outcomes[] = {
            {4, ""},
            {6, "UITGESCHAKELD DOOR VEILMEESTER"},
            {90, "GEBODEN PRIJS WAS TE LAAG"},
            {91, "NIET VOLDOENDE FUSTEN GEVRAAGD"},
            {92, "NIET VOLDOENDE FUSTEN VOORRADIG"},
            {101, "AFGEVALLEN OF-OF BOD"}};
        const double now = Rtl::DateTime::now().days;
        const int count = std::min<int>(int(m_openLots.size()), 90);
        qint64 previousLot = 0;
        for (int i = 0; i < count; ++i) {
            const Lot &lot = m_openLots.at(i * int(m_openLots.size()) / std::max(count, 1));
            const auto &[buyer, placedBy] = buyers.at(i % buyers.size());
            const bool sent = chance(50);
            const int amount = 1 + pick(lot.boxes);
            const double price = lot.auction && lot.salePrice > 0
                                     ? lot.salePrice
                                     : double(qRound((30.0 + pick(300)) * 100)) / 100.0;
            int active = 1;
            QString reason;
            if (sent && chance(20)) {
                const auto &[code, text] = outcomes[pick(int(std::size(outcomes)))];
                active = code;
                reason = QString::fromLatin1(text);
            }
            // Every seventh bid is either-or with the lot of the bid before it.
            const qint64 group = i % 7 == 6 ? previousLot : 0;
            const qint64 bidId =
                bid.row({lot.id, lot.producer, buyer, amount, price, group > 0 ? 1 : 0,
                         std::max(1, amount / 2), active, QStringLiteral("LOSWAL %1").arg(buyer),
                         QStringLiteral("2%1 AB").arg(100 + buyer), QStringLiteral("LISSE"),
                         QStringLiteral("0252%1").arg(100000 + buyer * 37), 0, sent ? 1 : 0,
                         reason.isEmpty() ? QVariant() : QVariant(reason), placedBy, group,
                         now - pick(48) / 24.0, 0});
            // A definitive bid on a Select lot is a transaction at once.
            if (sent && lot.select && active == 1)
                transaction.row({lot.id, buyer, amount, price, bidId, 0, 1, 0, now});
            previousLot = lot.id;
        }
    }

    void remarks()
    {
        Inserter remark(m_db, "TBLHANDHELDREMARKS", cols("hhruserid hhrsupplyid hhrremark"));
        static const char *const texts[] = {"MOOI",         "GOED SORTEREN", "BEKIJKEN",
                                            "VOOR KLANT X", "KLEIN",         "PRIJS CHECKEN"};
        for (int i = 0; i < m_openLots.size(); i += 17) {
            for (qint64 userId : {1, 2}) {
                remark.row({userId, m_openLots.at(i).id,
                            QString::fromLatin1(texts[pick(int(std::size(texts)))])});
                if (chance(40))
                    remark.row({userId, m_openLots.at(i).id,
                                QString::fromLatin1(texts[pick(int(std::size(texts)))])});
            }
        }
    }

    void demands()
    {
        Inserter demand(m_db, "TBLSUPPLYREQUEST",
                        cols("srquserid srqcondition srqcultivar srqunit srqemballage srqsex "
                             "srqdivision srqsize srqstatus srqrequestdate srqquality "
                             "srqLastDeliveryDate srqPrice srqLocation srqFusten srqInhoud "
                             "srqPriceSupplier srqLotnumber srqSupplierID"));
        const double today = day(m_options.catalogDate);
        const QList<qint64> owners = {1, 1, 1, 4, 4, 5, 6, 8};
        for (int i = 0; i < owners.size(); ++i) {
            const int cultivar = 1 + (i * 5) % int(std::size(cultivars));
            const Cultivar &c = cultivars[cultivar - 1];
            const bool priced = i % 3 == 0;
            demand.row(
                {owners.at(i), QString::number(1 + i % 7), QString::number(cultivar),
                 QStringLiteral("0"), i % 4 == 3 ? QStringLiteral("-1") : QStringLiteral("1"),
                 QString::number(c.crop), QString(), QString::number(5 + i % 4), 1, today - i,
                 QStringLiteral(";%1;").arg(1 + i % 7), today + 7 + i, 80.0 + 10 * i,
                 QStringLiteral("LOSWAL %1").arg(owners.at(i)), i % 2 ? 10 + i : 0, 1000,
                 priced ? 95.0 + i : 0.0, 0, priced ? firstGrower + i : 0});
        }
    }

    void newsletter()
    {
        Inserter letter(m_db, "TBLNEWSLETTER", cols("nwlmessage nwlactive nwldayofcreation"));
        letter.row({QStringLiteral("NIEUWSBRIEF ZELMAR\r\n\r\nDe veiling van vorige week is "
                                   "afgesloten."),
                    0, day(m_options.catalogDate.addDays(-7))});
        letter.row({QStringLiteral("NIEUWSBRIEF ZELMAR BLOEMBOLLENVEILING\r\n\r\n"
                                   "Welkom bij de catalogus van vandaag. De match begint om "
                                   "14:00 uur; biedingen op veilpartijen kunnen tot die tijd "
                                   "definitief worden gemaakt.\r\n\r\n"
                                   "Let op: partijen met een rest worden als laatste fust "
                                   "geleverd.\r\n\r\nMet vriendelijke groet,\r\nZelmar"),
                    1, day(m_options.catalogDate)});
    }

    // Rows that show particular cases in the windows (docs/server.md lists them). Added after
    // everything else and without the random generator, so that the rows above keep their ids
    // and values whatever is added here.
    void windowCases()
    {
        // A commissionair of his own, so that the other commissionairs keep their end buyers.
        user(18, QStringLiteral("commissionair2"), QStringLiteral("commissionair2"),
             QStringLiteral("COMMISSIEHANDEL DE WIT"), QStringLiteral("CDW"), 4, 2,
             QStringLiteral("NOORDWIJKERHOUT"));
        user(19, QStringLiteral("eindkoper5"), QStringLiteral("eindkoper5"),
             QStringLiteral("BLOEM & BOL EXPORT"), QStringLiteral("BBE"), 4, 1,
             QStringLiteral("HILLEGOM"));
        user(20, QStringLiteral("eindkoper6"), QStringLiteral("eindkoper6"),
             QStringLiteral("BLOEMISTERIJ DE KLEINE"), QStringLiteral("BDK"), 4, 1,
             QStringLiteral("LISSE"));
        Server::Statement limit(
            m_db, QStringLiteral("UPDATE TBLUSERS SET usrdaylimit = ?1 WHERE usrid = ?2"));
        limit.bindInteger(1, caseDayLimitEuros);
        limit.bindInteger(2, 20);
        limit.run();
        Inserter sub(m_db, "TBLSUBNUMBERS", cols("snruserid snrsubid snrenduserid snractive"));
        sub.row({18, 301, 19, 1});
        sub.row({18, 302, 20, 1});

        const QList<qint64> lots = caseLots();
        caseBids(lots);
        pastAuctionLotsWithPrice();

        Inserter demand(m_db, "TBLSUPPLYREQUEST",
                        cols("srquserid srqcondition srqcultivar srqunit srqemballage srqsex "
                             "srqdivision srqsize srqstatus srqrequestdate srqquality "
                             "srqLastDeliveryDate srqPrice srqLocation srqFusten srqInhoud "
                             "srqPriceSupplier srqLotnumber srqSupplierID"));
        const double today = day(m_options.catalogDate);
        demand.row({1, QStringLiteral("1"), QStringLiteral("39"), QStringLiteral("0"),
                    QStringLiteral("1"), QStringLiteral("7"), QString(), QStringLiteral("10"), 1,
                    today, QStringLiteral(";1;"), today + 14, 1250.0, QStringLiteral("LOSWAL 1"),
                    20, 250, 0.0, 0, 0});
    }

    // Open lots of today's catalogue without a lot minimum: a lot with a bid requested in boxes,
    // a direct lot with a price, and a lot of loose goods (the packaging whose wanted amount is
    // not in boxes).
    QList<qint64> caseLots()
    {
        static const QStringList columns = cols(
            "splid splglobalid splproducerid splboxes splboxcontent spltotalamount "
            "splboxesoriginal splcondition splcultivar splunit splemballage splsex spldivision "
            "splsize splquality splstatus spllocationid splselldate spldeliverdate "
            "spldatelogistics splhall splhalllocation splcatalognumber splauction splremark "
            "splsaleprice splsendtoxbq splstartdate splminamount splOriginCountry "
            "splcertificaatnr sploogstjaar splRest splBlind splIsSelect");
        Inserter supply(m_db, "TBLSUPPLY", columns);
        Server::Statement last(m_db, QStringLiteral("SELECT IFNULL(MAX(splcatalognumber), 0) "
                                                    "FROM TBLSUPPLY WHERE splselldate = ?1"));
        const QDate date = m_options.catalogDate;
        last.bindFloat(1, day(date));
        int catalogNumber = last.step() ? int(last.columnInteger(0)) : 0;
        struct CaseLot
        {
            int cultivar;
            int size;
            int boxes;
            int content;
            int packaging;
            double salePrice;
        };
        static_assert(windowCaseLots == 3);
        const CaseLot cases[] = {
            {28, 8, 12, 500, 1, 0.0}, {1, 6, 20, 1000, 2, 85.5}, {21, 6, 8, 1000, 9999, 0.0}};
        QList<qint64> ids;
        for (const CaseLot &c : cases) {
            const qint64 id = m_nextLotId++;
            const Cultivar &cultivar = cultivars[c.cultivar - 1];
            const qint64 producer = firstGrower + id % qint64(std::size(growerNames));
            supply.row({id,
                        QStringLiteral("ZM%1").arg(id, 10, 10, QLatin1Char('0')),
                        producer,
                        c.boxes,
                        c.content,
                        c.boxes * c.content,
                        c.boxes,
                        QStringLiteral("1"),
                        QString::number(c.cultivar),
                        QStringLiteral("1"),
                        QString::number(c.packaging),
                        QString::number(cultivar.crop),
                        QString::number(cultivar.division),
                        QString::number(c.size),
                        QStringLiteral(";1;"),
                        1,
                        1,
                        day(date),
                        day(date.addDays(3)),
                        day(date.addDays(1)),
                        1,
                        QStringLiteral("H1-A%1").arg(ids.size() + 1),
                        ++catalogNumber,
                        0,
                        QStringLiteral("GEEN MINIMUM AFNAME"),
                        c.salePrice,
                        1,
                        day(date),
                        0,
                        QStringLiteral("NL"),
                        QStringLiteral("NAK-%1").arg(100000 + id),
                        date.year(),
                        0,
                        0,
                        0});
            ids.append(id);
        }
        return ids;
    }

    // The buyer's bids on the case lots: one not accepted whose reason is only blanks, one
    // refused for its price with the reason, and an unsent one on the loose goods.
    void caseBids(const QList<qint64> &lots)
    {
        Inserter bid(m_db, "TBLBIDS",
                     cols("bidsupplyid bidproducerid biduserid bidamount bidprice bidifif "
                          "bidminamount bidactive biddeliveryaddress biddeliverypostcode "
                          "biddeliverycity biddeliverytelnumber bidprefered bidsendtoxbq "
                          "bidreason bidcommissionair bidififGroup bidDateTime bidRest"));
        Server::Statement producer(
            m_db, QStringLiteral("SELECT splproducerid FROM TBLSUPPLY WHERE splid = ?1"));
        const double when = day(m_options.catalogDate) + 0.375;
        const struct
        {
            int lot;
            int amount;
            double price;
            int active;
            bool sent;
            QVariant reason;
        } cases[] = {{0, 5, 42.0, 4, true, QStringLiteral("   ")},
                     {1, 3, 80.0, 90, true, QStringLiteral("GEBODEN PRIJS WAS TE LAAG")},
                     {2, 4, 95.0, 1, false, QVariant()}};
        for (const auto &c : cases) {
            const qint64 lot = lots.at(c.lot);
            producer.reset();
            producer.bindInteger(1, lot);
            producer.step();
            bid.row({lot, producer.columnInteger(0), 1, c.amount, c.price, 0, 1, c.active,
                     QStringLiteral("LOSWAL 1"), QStringLiteral("2101 AB"), QStringLiteral("LISSE"),
                     QStringLiteral("0252100037"), 0, c.sent ? 1 : 0, c.reason, 1, 0, when, 0});
        }
    }

    // Sold auction lots with a sale price, two days back, bought by the buyer and by an end buyer
    // of the commissionair.
    void pastAuctionLotsWithPrice()
    {
        static const QStringList columns = cols(
            "splid splglobalid splproducerid splboxes splboxcontent spltotalamount "
            "splboxesoriginal splcondition splcultivar splunit splemballage splsex spldivision "
            "splsize splquality splstatus splselldate splauction splsaleprice splsendtoxbq "
            "splstartdate splminamount splBlind splIsSelect spllocationid splcatalognumber");
        Inserter supply(m_db, "TBLSUPPLY", columns);
        Inserter bid(m_db, "TBLBIDS",
                     cols("bidsupplyid bidproducerid biduserid bidamount bidprice bidifif "
                          "bidminamount bidactive bidsendtoxbq bidcommissionair bidDateTime "
                          "bidRest bidprefered"));
        Inserter transaction(m_db, "TBLTRANSACTIONS",
                             cols("trasupplyid trabuyerid traamount traprice trabidid trafromhome "
                                  "trastatus traRestAmount tradatetime"));
        QDate date = m_options.catalogDate.addDays(-2);
        if (date.dayOfWeek() == 7)
            date = date.addDays(-1);
        const struct
        {
            int cultivar;
            int size;
            int boxes;
            double price;
            qint64 buyer;
            qint64 placedBy;
        } cases[] = {{4, 7, 6, 120.0, 1, 1}, {24, 6, 10, 95.5, 1, 1}, {32, 4, 4, 210.25, 4, 2}};
        int catalogNumber = 100;
        for (const auto &c : cases) {
            const qint64 id = m_nextLotId++;
            const Cultivar &cultivar = cultivars[c.cultivar - 1];
            const qint64 producer = firstGrower + id % qint64(std::size(growerNames));
            const int content = cultivar.crop == 3 ? 500 : 1000;
            supply.row({id,
                        QStringLiteral("ZM%1").arg(id, 10, 10, QLatin1Char('0')),
                        producer,
                        0,
                        content,
                        0,
                        c.boxes,
                        QStringLiteral("1"),
                        QString::number(c.cultivar),
                        QStringLiteral("1"),
                        QStringLiteral("1"),
                        QString::number(cultivar.crop),
                        QString::number(cultivar.division),
                        QString::number(c.size),
                        QStringLiteral(";1;"),
                        4,
                        day(date),
                        1,
                        c.price,
                        1,
                        day(date),
                        1,
                        0,
                        0,
                        1,
                        ++catalogNumber});
            const double when = day(date) + 0.6;
            const qint64 bidId = bid.row(
                {id, producer, c.buyer, c.boxes, c.price, 0, 1, 1, 1, c.placedBy, when - 1, 0, 0});
            transaction.row({id, c.buyer, c.boxes, c.price, bidId, 0, 1, 0, when});
        }
    }

    static constexpr qint64 firstGrower = 100;
    static constexpr qint64 caseDayLimitEuros = 300;
    static constexpr int maxPhotoRows = 1500;

    sqlite3 *m_db;
    DemoOptions m_options;
    std::mt19937 m_random;
    std::unique_ptr<Inserter> m_users;
    QList<Lot> m_openLots;
    qint64 m_nextLotId = 1;
    int m_photoRows = 0;
};

} // namespace

bool isEmpty(sqlite3 *db)
{
    Server::Statement st(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM TBLSUPPLY)"));
    return st.step() && st.columnInteger(0) == 0;
}

void fillDemoData(sqlite3 *db, const DemoOptions &options)
{
    Server::Transaction transaction(db);
    DemoBuilder(db, options).build();
    transaction.commit();
}

} // namespace ServerDb
