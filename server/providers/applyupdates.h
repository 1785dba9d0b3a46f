#pragma once

#include "core/limits.h"
#include "core/servererror.h"
#include "providers/bidrules.h"
#include "providers/providerquery.h"

#include <QCborArray>
#include <QList>
#include <QSet>
#include <QStringList>

struct sqlite3;

namespace Providers {

// An apply the server refuses or the database fails; what() is the text for the client.
class ApplyError : public Server::ServerError
{
public:
    explicit ApplyError(const QString &text)
        : ServerError(text)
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
    QueryContext context;  // sessionUser is the session's user
    QSet<qint64> users;    // Server::actingUsers(sessionUser)
    AuctionPhase phase;    // for the bid rules
    int userLevel = -1;    // the session user's level: a subscriber writes no bids
    Server::Limits limits; // the totals one user may write
};

// Applies `changes` through `provider` as one SQLite transaction: all of them, or none when any
// is refused (read-only provider, a row of another user, a value the client cannot produce, a key
// that is not there) or the database fails, which throws ApplyError with the reason. Only the
// provider's writable base columns are written; inserts leave out null values so that the
// table's defaults apply, updates write the columns whose new value differs from the old. Each
// value written must fit its declared field: a whole number for an integer (amounts 0 to
// 1,000,000), a finite number for a float (prices 0 to 1,000,000 per 1000), true, false, 0 or 1
// for a Boolean, a text within its size, a date of the years 1 to 9999; bidactive 0 or 1.
// A bid is further held to the auction's rules (checkBidWrite): a new one has no bidid, is placed
// by the session's user and gets the server's time; bidreason and bidDateTime are never taken
// from a client; a change or deletion of a bid that another session changed since the client
// read it (its old row differs from the stored one) is refused with Rules::BidChangedMeanwhile,
// of a demand with Rules::DemandChangedMeanwhile; an update or deletion without its old row is
// refused with Rules::OldRowMissing. A subscriber's bid writes are refused (checkMayBid). The
// new bids the session's user placed today (counted before the apply's work) and the demands of
// each buyer written stay within session.limits (writetotals.h).
ApplyResult applyChanges(sqlite3 *db, const ProviderDef &provider, const ApplySession &session,
                         const QStringList &fieldNames, const QList<Change> &changes);

} // namespace Providers
