#pragma once

#include "providers/providerquery.h"

#include <QCborArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <stdexcept>

struct sqlite3;

namespace Providers {

// An apply the server refuses or the database fails; what() is the text for the client.
class ApplyError : public std::runtime_error
{
public:
    explicit ApplyError(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

// One cached change: 'i' insert (new row), 'u' update (old and new row), 'd' delete (old row).
// Rows hold one value per name of the apply's field list.
struct Change
{
    char op = 'u';
    QCborArray oldRow;
    QCborArray newRow;
};

// A row as it now stands (or stood, for a delete), for the provider broadcast.
struct ChangedRow
{
    char op = 'u';
    ProviderRow row;
};

struct ApplyResult
{
    // Per change, in the apply's field order: the row as the server now holds it (the generated
    // key filled in); null for a deleted row.
    QList<QCborValue> answerRows;
    QList<ChangedRow> changedRows;
};

// The session whose apply this is: its user and the users whose rows it may touch.
struct ApplySession
{
    QueryContext context; // sessionUser is the session's user
    QSet<qint64> users;   // accessibleUsers(sessionUser)
};

// Applies `changes` through `provider` as one SQLite transaction: all of them, or none when any
// is refused (read-only provider, a row of another user, a text longer than declared, a key that
// is not there) or the database fails, which throws ApplyError with the reason or SQLite's text.
// Only the provider's writable base columns are written; inserts leave out null values so that
// the table's defaults apply, updates write the columns whose new value differs from the old.
ApplyResult applyChanges(sqlite3 *db, const ProviderDef &provider, const ApplySession &session,
                         const QStringList &fieldNames, const QList<Change> &changes);

} // namespace Providers
