#pragma once

#include "providers/fielddef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Providers {

// Whose rows a writable provider holds, for the access check of applied rows.
enum class Owner { None, Bid, Demand };

// One provider ("dmXBQ.apXxx"): the server's query behind it and, for the two the client writes,
// the table the changes go to. Queries bind ":me" (the session's user), ":userid" (the client's
// "userid" parameter, checked against the session's user and end buyers), ":catalogdate" (the
// active catalogue date) and, in the row query, ":key".
struct ProviderDef
{
    QString name;                // "apBidsFilteredKoper"
    const FieldList *fields;     // as the client declares them
    QString selectSql;           // every row for the parameters
    bool userParam = false;      // the "userid" parameter is required
    QString keyColumn;           // empty: no single-row re-read
    QString rowSql;              // one row by ":key", the shape of selectSql's rows
    QString table;               // empty: read only
    QStringList writableColumns; // base columns an apply may set (the key is generated)
    Owner owner = Owner::None;
};

const QList<ProviderDef> &allProviders();

// The provider by name, with or without the "dmXBQ." prefix, case-insensitive; nullptr when
// there is none.
const ProviderDef *findProvider(QStringView name);

// The name as the client addresses it in broadcasts: "dmXBQ." + name.
QString qualifiedName(const ProviderDef &provider);

} // namespace Providers
