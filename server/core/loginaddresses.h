#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace Server {

class Database;

// The addresses each login name logged in from with its right password, kept in the server's own
// table so that the login guard still knows them after a restart.
using LoginAddress = std::pair<QString, QString>; // login name, address

void createLoginAddressTable(Database &db);
QList<LoginAddress> readLoginAddresses(Database &db);
void storeLoginAddress(Database &db, const QString &loginName, const QString &address);

} // namespace Server
