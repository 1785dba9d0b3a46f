#pragma once

#include "core/database.h"
#include "providers/providers.h"

#include <QCborArray>
#include <QCborValue>

#include <optional>

struct sqlite3;

namespace Providers {

// The values a provider's queries bind.
struct QueryContext
{
    qint64 sessionUser = 0; // ":me"
    qint64 userParam = 0;   // ":userid"
    double catalogDate = 0; // ":catalogdate", a day number
};

// Prepares `sql` and binds the context's values to the parameters it names. Throws
// Server::DatabaseError.
Server::Statement prepareQuery(sqlite3 *db, const QString &sql, const QueryContext &context);

// One row of a provider as its row query gives it, with the fields it is described by.
struct ProviderRow
{
    FieldList fields;
    QCborArray values;
};

// The provider's row with key `key`, or nullopt when there is none or the provider has no row
// query. Throws Server::DatabaseError.
std::optional<ProviderRow> readProviderRow(sqlite3 *db, const ProviderDef &provider,
                                           const QCborValue &key, const QueryContext &context);

} // namespace Providers
