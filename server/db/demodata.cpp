/*
 * Runs the demo builder over a database inside one transaction, and tells whether the database
 * holds any lots yet.
 */
#include "db/demodata.h"

#include "db/demo/builder.h"

#include "core/database.h"

#include <sqlite3.h>

namespace ServerDb {

namespace Demo {

// The fixed seed makes every run with the same options give the same rows.
DemoBuilder::DemoBuilder(sqlite3 *db, const DemoOptions &options)
    : m_db(db)
    , m_options(options)
    , m_random(20260613)
{}

// The order matters, because later steps refer to users, lots and ids written by earlier ones.
void DemoBuilder::build()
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

} // namespace Demo

bool isEmpty(sqlite3 *db)
{
    Server::Statement st(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM TBLSUPPLY)"));
    return st.step() && st.columnInteger(0) == 0;
}

void fillDemoData(sqlite3 *db, const DemoOptions &options)
{
    Server::Transaction transaction(db);
    Demo::DemoBuilder(db, options).build();
    transaction.commit();
}

} // namespace ServerDb
