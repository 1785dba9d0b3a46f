#pragma once

#include <QDate>

struct sqlite3;

namespace ServerDb {

struct DemoOptions
{
    int lots = 2000;                                // lots of the two open catalogues
    QDate catalogDate = QDate::currentDate();       // the active catalogue
    QDate nextCatalogDate = catalogDate.addDays(1); // the next catalogue
};

// Open lots of today's catalogue that the demo adds to `DemoOptions::lots`: the cases the windows
// need (docs/server.md).
constexpr int windowCaseLots = 3;

// Fills an empty database (schema created) with a realistic demo: reference tables, users of
// every level and kind (buyer "koper"/"koper", commissionair "commissionair"/"commissionair"
// with four end buyers, subscriber "abonnee"/"abonnee", ...), growers, the lots of both
// catalogues in blocks with photos, bids, past lots with transactions and price history, demands
// an active newsletter, and the rows of particular cases that docs/server.md lists. Deterministic
// for the same options. One transaction; throws std::runtime_error with SQLite's text.
void fillDemoData(sqlite3 *db, const DemoOptions &options);

// True when the database holds no lots yet.
bool isEmpty(sqlite3 *db);

} // namespace ServerDb
