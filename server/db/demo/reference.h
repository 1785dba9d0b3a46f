/*
 * Holds the fixed tables that the demo builder draws from. referenceTables writes them to the
 * lookup tables. newLot, catalogues, pastLotsAndTransactions and demands pick entries from them by
 * index, and crop colours feed the lot photos. The counts are 8 crops, 14 divisions, 42 cultivars,
 * 12 sizes, 10 conditions, 7 packagings, 6 locations and 20 grower names. Changing any count
 * changes later random picks, and so every generated row.
 */
#pragma once

#include <QColor>

// The demo's reference data: crops, divisions, cultivars, sizes, conditions, packagings,
// locations and growers. Their ids follow the order here from 1 unless a row names its id.
namespace ServerDb::Demo {

struct Crop
{
    int id;
    const char *name;
    QColor colour;
};

// Crop ids must equal their position plus one. The photo index uses crop - 1, and newLot tests
// crops 3, 4, 7 and 8 by id for sizes and contents.
inline const Crop crops[] = {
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

inline const Division divisions[] = {
    {1, "ENKEL VROEG"},   {2, "DUBBEL VROEG"}, {3, "TRIUMF"},   {4, "DARWIN HYBRIDE"},
    {5, "ENKEL LAAT"},    {6, "LELIEBLOEMIG"}, {7, "FRANJE"},   {8, "PAPEGAAI"},
    {9, "DUBBEL LAAT"},   {10, "BOTANISCH"},   {11, "TROMPET"}, {12, "TAZETTA"},
    {13, "GROOTBLOEMIG"}, {14, "ORIENTAL"},
};

// Each cultivar's crop and division must be ids of crops and divisions. newLot looks a cultivar up
// as cultivars[id - 1].
struct Cultivar
{
    const char *name;
    int crop;
    int division;
};

// Cultivar ids follow this order from 1; "Jeanne d'Arc" keeps a quote in a block key's text.
inline const Cultivar cultivars[] = {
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

// Size ids are the position plus one. The size rule reaches up to id 12: lilies use 9 to 12, from
// "12/13" to "16/18". So this list needs at least twelve entries.
inline const char *const sizes[] = {"5/6",   "6/7",   "7/8",   "8/9",   "9/10",  "10/11",
                                    "10/12", "11/12", "12/13", "12/14", "14/16", "16/18"};

// Lots draw their main condition from the first seven. referenceTables marks only those seven
// active as condition, while extra qualities use all ten.
struct Condition
{
    const char *description;
    const char *additional;
};

// No description is a prefix of another (the client locates them by prefix).
inline const Condition conditions[] = {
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

// catalogues uses ids 1 to 5 and the bulk ids 9995 and 9999 directly, so those ids must stay.
struct Packaging
{
    int id;
    const char *description;
    const char *shortName;
};

// 9995 and above are bulk, 9999 loose goods.
inline const Packaging packagings[] = {
    {1, "KIST", "KIST"},          {2, "DOOS", "DOOS"},      {3, "KRAT", "KRAT"},
    {4, "ZAK 25 KG", "ZAK"},      {5, "CONTAINER", "CONT"}, {9995, "BULK", "BULK"},
    {9999, "LOS GESTORT", "LOS"},
};

// Location ids 1 to 6 follow this order.
inline const char *const locations[] = {"LISSE",           "HILLEGOM", "SASSENHEIM",
                                        "NOORDWIJKERHOUT", "BREEZAND", "EMMELOORD"};

// These become producers 100 to 119. Only the first ten, below firstGrower + blindGrowers, may
// sell blind.
inline const char *const growerNames[] = {
    "KWEKERIJ DE TULPENHOF", "BLOEMBOLLEN VAN DAM", "FA. J. DE GROOT & ZN",  "KWEKERIJ ZONNEVELD",
    "BOLLENBEDRIJF DUIN",    "VOF KEUR BOLLEN",     "KWEKERIJ HET ANKER",    "BOLLENKWEKERIJ BREED",
    "FA. VAN DER SLOOT",     "KWEKERIJ DE ZILK",    "BOLLEN BV NOORDERLAND", "KWEKERIJ ROOZENDAAL",
    "FA. P. BAKKER",         "KWEKERIJ DE POLDER",  "BLOEMBOLLEN KOOT",      "KWEKERIJ WESTEINDE",
    "BOLLENHOF SMIT",        "FA. VELDHUIS",        "KWEKERIJ LAGEWEG",      "BOLLENBEDRIJF KAAG",
};

} // namespace ServerDb::Demo
