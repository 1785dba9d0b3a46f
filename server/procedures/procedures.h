#pragma once

#include <QHash>
#include <QString>

namespace Procedures {

class Call;

using Procedure = void (*)(Call &call);
// Procedure name in lower case -> its body.
using ProcedureTable = QHash<QString, Procedure>;

// Every stored procedure the client runs; names compare case-insensitively.
const ProcedureTable &procedureTable();
Procedure findProcedure(const QString &name);
// True for the procedures that change data: they run on the writer, in one transaction.
bool changesData(const QString &name);

// The groups, each in a file of its own.
void addLotProcedures(ProcedureTable &table);       // lots, bids, photos, prices, log
void addReferenceProcedures(ProcedureTable &table); // conditions, cultivars, sizes, versions
void addBuyerProcedures(ProcedureTable &table);     // end buyers, transactions, demands, logins

} // namespace Procedures
