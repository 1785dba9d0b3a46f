/*
 * Prepares provider queries with the session's values bound by name. Also reads one provider row
 * by key, pairing each result column with its field description.
 */
#include "providers/providerquery.h"

#include "providers/datasetwriter.h"
#include "providers/sqlbinding.h"

#include <sqlite3.h>

namespace Providers {

Server::Statement prepareQuery(sqlite3 *db, const QString &sql, const QueryContext &context)
{
    Server::Statement stmt(db, sql);
    // bindNamed skips names the SQL lacks, so every query can be offered all three values.
    bindNamed(stmt.handle(), ":me", context.sessionUser);
    bindNamed(stmt.handle(), ":userid", context.userParam);
    bindNamed(stmt.handle(), ":catalogdate", context.catalogDate);
    return stmt;
}

std::optional<ProviderRow> readProviderRow(sqlite3 *db, const ProviderDef &provider,
                                           const QCborValue &key, const QueryContext &context)
{
    if (provider.rowSql.isEmpty())
        return std::nullopt;
    Server::Statement stmt = prepareQuery(db, provider.rowSql, context);
    // Index 0 means the row query has no ":key", and nothing is bound for it.
    if (const int index = sqlite3_bind_parameter_index(stmt.handle(), ":key"))
        bindWireValue(stmt.handle(), index, key);
    const QList<ResultColumn> columns = resultColumns(stmt.handle(), provider.fields);
    // Only the first result row is read; no row at all means no row has that key.
    if (!stmt.step())
        return std::nullopt;
    ProviderRow row;
    for (const ResultColumn &c : columns)
        row.fields.append(c.def);
    row.values = currentRow(stmt.handle(), columns);
    return row;
}

} // namespace Providers
