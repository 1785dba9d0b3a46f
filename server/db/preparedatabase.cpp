/*
 * Creates or updates the schema and registers the SQL functions on each connection. Demo data is
 * filled only when asked for and when the database has no lots, with an optional override of the
 * lot count.
 */
#include "core/database.h"
#include "core/hooks.h"

#include "db/demodata.h"
#include "db/schema.h"
#include "db/sqlfunctions.h"

namespace Server {

void prepareDatabase(Database &db, const StartOptions &options)
{
    ServerDb::createSchema(db.handle());
    ServerDb::registerFunctions(db.handle());
    if (options.demo && ServerDb::isEmpty(db.handle())) {
        ServerDb::DemoOptions demo;
        if (options.lots)
            demo.lots = *options.lots;
        ServerDb::fillDemoData(db.handle(), demo);
    }
}

void prepareConnection(Database &db)
{
    ServerDb::registerFunctions(db.handle());
}

} // namespace Server
