#include "providers/providerquery.h"

#include "providers/datasetwriter.h"
#include "providers/sqlbinding.h"

#include <stdexcept>

namespace Providers {

StatementPtr prepareQuery(sqlite3 *db, const QString &sql, const QueryContext &context)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    StatementPtr stmt(raw);
    bindNamed(raw, ":me", context.sessionUser);
    bindNamed(raw, ":userid", context.userParam);
    bindNamed(raw, ":catalogdate", context.catalogDate);
    return stmt;
}

std::optional<ProviderRow> readProviderRow(sqlite3 *db, const ProviderDef &provider,
                                           const QCborValue &key, const QueryContext &context)
{
    if (provider.rowSql.isEmpty())
        return std::nullopt;
    StatementPtr stmt = prepareQuery(db, provider.rowSql, context);
    if (const int index = sqlite3_bind_parameter_index(stmt.get(), ":key"))
        bindWireValue(stmt.get(), index, key);
    const QList<ResultColumn> columns = resultColumns(stmt.get(), provider.fields);
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
    ProviderRow row;
    for (const ResultColumn &c : columns)
        row.fields.append(c.def);
    row.values = currentRow(stmt.get(), columns);
    return row;
}

} // namespace Providers
