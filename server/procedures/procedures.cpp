/*
 * Builds the name-to-body table once from the three procedure groups and looks names up in lower
 * case; a fixed list of four names marks the procedures that change data.
 */
#include "procedures/procedures.h"

#include <QStringList>

namespace Procedures {

const ProcedureTable &procedureTable()
{
    static const ProcedureTable table = [] {
        ProcedureTable t;
        addLotProcedures(t);
        addReferenceProcedures(t);
        addBuyerProcedures(t);
        return t;
    }();
    return table;
}

Procedure findProcedure(const QString &name)
{
    // A name not in the table gives nullptr.
    return procedureTable().value(name.toLower(), nullptr);
}

bool changesData(const QString &name)
{
    static const QStringList writers = {
        QStringLiteral("spdeletesupplyrequest"), QStringLiteral("spupdatebidififsupply"),
        QStringLiteral("spinsertlog"), QStringLiteral("spupdateuserlogin")};
    return writers.contains(name.toLower());
}

} // namespace Procedures
