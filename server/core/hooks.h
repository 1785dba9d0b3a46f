#pragma once

#include "core/limits.h"

#include <QHostAddress>
#include <QString>

#include <optional>

namespace Server {

class AppServer;
class Database;

// What `appserver` was started with.
struct StartOptions
{
    QString databaseFile;    // --db FILE
    bool demo = false;       // --demo: fill the demo data when the file is new
    std::optional<int> lots; // --lots N: how many lots the demo catalogue gets
    Limits limits;           // --statement-ms and the other limit options
    // --listen ADDRESS: where clients may connect from; by default this computer only.
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
};

// The places where the server's data parts plug in. ServerHost::start() calls them in this
// order, on the server thread, before it listens:
//
//   1. prepareDatabase(db, options)           server/db/preparedatabase.cpp      (serverdata)
//   2. registerDataHandlers(server, db)        server/providers/datahandlers.cpp  (serverdata)
//   3. registerProcedureHandlers(server, db)   server/procedures/procedurehandlers.cpp (procs)
//
// Each is defined exactly once, in the file named beside it, which belongs to its developer:
// fill in its body there (add further files freely; CMake takes every file under server/).
// Do not define them anywhere else, and do not edit server/core for it.
//
// prepareDatabase creates every table that is missing (CREATE TABLE IF NOT EXISTS) and, with
// options.demo on a file without data, fills the demo data. It must accept a file that already
// holds TBLUSERS (the core's tests create one with only that table). A throw stops the start:
// appserver prints the text and exits with status 1.
//
// register...Handlers call server.addHandler / server.addStreamingHandler for the message types
// of docs/protocol.md ("open", "apply", "register", "exec", "sql", "blob"). Provider broadcasts
// go out through server.sessions() and Session::send.
void prepareDatabase(Database &db, const StartOptions &options);
// Prepares each further connection (the read connections) as prepareDatabase prepares the
// writer's: the server's SQL functions.
void prepareConnection(Database &db);
void registerDataHandlers(AppServer &server, Database &db);
void registerProcedureHandlers(AppServer &server, Database &db);

} // namespace Server
