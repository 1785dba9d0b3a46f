#pragma once

#include <QObject>
#include <QString>

namespace Db {
class ClientDataSet;
class ServerLink;
} // namespace Db

// Declares a stored-procedure or query dataset: its parameters from a compact list and, when the
// client reads declared fields, those fields.
//
//   parameters: blank-separated "@name:code" as Net::parseDeclarations reads them, the code
//               followed by "+" for input and output; "@RETURN_VALUE" (integer, result) comes
//               first by itself.
//   fields:     as Net::parseFieldList reads them.
//
// A malformed list is a programming error and throws.
namespace ProcedureDataSets {

Db::ClientDataSet *procedure(QObject *owner, const QString &objectName, const QString &procedure,
                             const char *parameters, const char *fields);
// A dataset named as the stored procedure it calls.
Db::ClientDataSet *procedure(QObject *owner, const QString &procedure, const char *parameters,
                             const char *fields);
Db::ClientDataSet *query(QObject *owner, const QString &objectName, const char *fields);

// Points every dataset among owner's direct children at link.
void setLink(QObject *owner, Db::ServerLink *link);

} // namespace ProcedureDataSets
