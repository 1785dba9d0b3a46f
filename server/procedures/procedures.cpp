#include "procedures/procedures.h"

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
    return procedureTable().value(name.toLower(), nullptr);
}

} // namespace Procedures
