/*
 * Writes the changes of one apply request to a provider's table inside one transaction, after
 * checking every value, owner and concurrent change. applyChanges checks the bid permission, then
 * an Applier counts the new bids, runs insert, update or remove for each change in sent order, and
 * checks the demand totals once all changes stand, before the commit. Each write reads the stored
 * row back: the client gets one answer row per change and the changed rows are kept for the
 * broadcast. Every refusal is an ApplyError.
 */
#include "providers/applyupdates.h"

#include "core/database.h"
#include "providers/sqlbinding.h"
#include "providers/writetotals.h"

#include "platform/net/values.h"
#include "platform/rtl/datetime.h"
#include "rules/bidstates.h"
#include "rules/ruletexts.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Providers {

namespace {

constexpr double MaxAmount = 1'000'000;
constexpr double MaxPrice = 1'000'000; // per 1000 units
// Years 1 to 9999, as the client's dates go.
constexpr double FirstDay = -693593;
constexpr double LastDay = 2958466;

// Column names are compared without case, so any spelling of a column by the client still matches.
bool isOneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The shown value is kept short: null as NULL, text cut to 20 characters, bytes as their count,
// anything else cut to 30 characters.
[[noreturn]] void refuseValue(const QString &column, const QCborValue &value, const QString &why)
{
    QString shown = value.isNull() || value.isUndefined() ? QStringLiteral("NULL")
                    : value.isString()                    ? value.toString().left(20)
                    : value.isByteArray()
                        ? QStringLiteral("%1 bytes").arg(value.toByteArray().size())
                        : value.toVariant().toString().left(30);
    throw ApplyError(QStringLiteral("Waarde %1 voor %2 geweigerd: %3").arg(shown, column, why));
}

// The value must be one the client can produce for this field (see applyChanges).
void checkValue(const Net::FieldDef *def, const QString &column, const QCborValue &value)
{
    // Null passes for every column except those in the list below.
    if (value.isNull() || value.isUndefined()) {
        // The client always fills a bid's lot, users, amount and price and a demand's user.
        if (isOneOf(column, {"bidsupplyid", "biduserid", "bidcommissionair", "bidamount",
                             "bidprice", "bidactive", "srquserid"}))
            refuseValue(column, value, QStringLiteral("hier hoort altijd een waarde"));
        return;
    }
    // A column with no declaration takes any plain scalar; arrays, maps and bytes are refused.
    if (!def) {
        if (!value.isInteger() && !value.isDouble() && !value.isString() && !value.isBool())
            refuseValue(column, value, QStringLiteral("soort past niet"));
        return;
    }
    switch (def->type) {
    case Net::DataType::Integer:
    case Net::DataType::AutoInc: {
        if (!value.isInteger())
            refuseValue(column, value, QStringLiteral("geen geheel getal"));
        const qint64 v = value.toInteger();
        // Example: 3000000000 is refused before any amount check, as it does not fit in 32 bits.
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            refuseValue(column, value, QStringLiteral("buiten het bereik van een geheel getal"));
        // Example: a bidamount of 1000001 or -1 is refused; 0 and 1000000 pass.
        if (isOneOf(column, {"bidamount", "bidminamount", "bidRest", "srqFusten", "srqInhoud"}) &&
            (v < 0 || v > MaxAmount))
            refuseValue(column, value, QStringLiteral("een aantal is 0 tot 1000000"));
        // The client writes a bid inactive or open; the other states are the auction's.
        if (isOneOf(column, {"bidactive"}) && v != Rules::BidInactive && v != Rules::BidOpen)
            refuseValue(column, value, QStringLiteral("alleen 0 of 1"));
        return;
    }
    case Net::DataType::Float: {
        if (!value.isDouble() && !value.isInteger())
            refuseValue(column, value, QStringLiteral("geen getal"));
        const double v = value.toDouble();
        // A bid's price that is no finite number meets the bid rules' minimum price instead.
        if (isOneOf(column, {"bidprice"}) && !std::isfinite(v))
            return;
        if (!std::isfinite(v))
            refuseValue(column, value, QStringLiteral("geen eindig getal"));
        if (isOneOf(column, {"bidprice", "srqPrice", "srqPriceSupplier"}) &&
            (v < 0 || v > MaxPrice))
            refuseValue(column, value, QStringLiteral("een prijs is 0 tot 1000000 per 1000"));
        return;
    }
    case Net::DataType::Boolean:
        // A Boolean may arrive as true or false or as the integers 0 and 1; an integer 2 is
        // refused.
        if (!value.isBool() &&
            !(value.isInteger() && (value.toInteger() == 0 || value.toInteger() == 1)))
            refuseValue(column, value, QStringLiteral("alleen waar of onwaar"));
        return;
    case Net::DataType::DateTime: {
        // A tagged date-time gives its day number; when toDateTime gives no date, only a plain
        // integer or float is accepted, taken as the day number itself.
        const auto date = Net::toDateTime(value);
        const double days = date ? date->days : value.toDouble();
        if ((!date && !value.isDouble() && !value.isInteger()) || !std::isfinite(days) ||
            days < FirstDay || days > LastDay)
            refuseValue(column, value, QStringLiteral("geen datum"));
        return;
    }
    // A Memo, or a String of size 0 or less, has no length bound. Example: with size 2, a letter
    // plus one character outside the BMP counts as two characters and passes, although it is three
    // UTF-16 units.
    case Net::DataType::String:
    case Net::DataType::Memo:
        if (!value.isString())
            refuseValue(column, value, QStringLiteral("geen tekst"));
        // Characters, not UTF-16 units: a character outside the BMP counts once.
        if (def->type == Net::DataType::String && def->size > 0 &&
            value.toString().toUcs4().size() > def->size)
            throw ApplyError(QStringLiteral("Tekst te lang voor %1 (hoogstens %2 tekens)")
                                 .arg(def->name)
                                 .arg(def->size));
        return;
    case Net::DataType::Blob:
        if (!value.isByteArray())
            refuseValue(column, value, QStringLiteral("geen bytes"));
        return;
    }
}

// Only the auction writes these bid columns.
bool auctionOnly(const QString &column)
{
    // Used to drop these columns from a new bid and to refuse them in a bid update.
    return isOneOf(column, {"bidreason", "bidDateTime"});
}

// A value as a comparable variant: Booleans and whole numbers as numbers, a date as its day
// number.
QVariant comparable(const QCborValue &value)
{
    // Example: true becomes 1.0 and the integer 5 becomes 5.0, so in sameValue true equals 1 and 5
    // equals 5.0; null and undefined give an invalid QVariant.
    if (value.isNull() || value.isUndefined())
        return {};
    if (value.isBool())
        return double(value.toBool());
    if (value.isInteger() || value.isDouble())
        return value.toDouble();
    if (const auto date = Net::toDateTime(value))
        return date->days;
    return value.toVariant();
}

bool sameValue(const QCborValue &a, const QCborValue &b)
{
    const QVariant x = comparable(a);
    const QVariant y = comparable(b);
    if (x.isNull() || y.isNull())
        return x.isNull() == y.isNull();
    if (x.typeId() == QMetaType::Double && y.typeId() == QMetaType::Double)
        return std::fabs(x.toDouble() - y.toDouble()) <= 1e-9; // dates to well within a second
    // Other kinds, such as text, fall back on QVariant equality, which compares strings with case.
    return x == y;
}

// The bid as `values` change it.
BidRow changedBid(BidRow bid, const QList<std::pair<QString, QCborValue>> &values)
{
    // Column names are lowered once, so any spelling maps to its bid field; bidsendtoxbq takes a
    // Boolean or an integer, and columns outside this set leave the bid as it was.
    for (const auto &[column, value] : values) {
        const QString name = column.toLower();
        if (name == u"bidsupplyid")
            bid.lot = value.toInteger();
        else if (name == u"biduserid")
            bid.buyer = value.toInteger();
        else if (name == u"bidcommissionair")
            bid.placedBy = value.toInteger();
        else if (name == u"bidamount")
            bid.amount = value.toInteger();
        else if (name == u"bidminamount")
            bid.minimum = value.toInteger();
        else if (name == u"bidprice")
            bid.price = value.toDouble();
        else if (name == u"bidsendtoxbq")
            bid.sent = value.isBool() ? value.toBool() : value.toInteger() != 0;
        else if (name == u"bidactive")
            bid.active = value.toInteger();
    }
    return bid;
}

// Lower-case names of the columns a write touches, handed to the bid rules together with the bid
// before and after.
QSet<QString> columnsOf(const QList<std::pair<QString, QCborValue>> &values)
{
    QSet<QString> columns;
    for (const auto &v : values)
        columns.insert(v.first.toLower());
    return columns;
}

// Applies one request's changes for one provider. It keeps references to the provider, session and
// field names, which must outlive it; applyChanges holds them for its whole run. m_demandOwners
// gathers demand owners across all changes for checkTotals.
class Applier
{
public:
    Applier(sqlite3 *db, const ProviderDef &provider, const ApplySession &session,
            const QStringList &fieldNames)
        : m_db(db)
        , m_provider(provider)
        , m_session(session)
        , m_fieldNames(fieldNames)
        , m_limits(db, session.phase.catalogDay)
    {
        // The key column's position in the sent field list, or -1 when it was not sent; keyOf then
        // refuses every update and delete.
        m_keyIndex = int(indexOfName(provider.keyColumn));
    }

    void apply(const Change &change, ApplyResult &result)
    {
        switch (change.op) {
        case 'i':
            insert(change, result);
            return;
        case 'u':
            update(change, result);
            return;
        case 'd':
            remove(change, result);
            return;
        default:
            throw ApplyError(QStringLiteral("Onbekende wijziging"));
        }
    }

    // The new bids of an apply counted before its work: one past the day's bound costs nothing.
    void checkNewBids(const QList<Change> &changes) const
    {
        if (!isBid())
            return;
        // Example: three inserts and one update ask checkBidsToday for room for three bids, before
        // any of them is written.
        const qsizetype inserts = std::count_if(changes.begin(), changes.end(),
                                                [](const Change &c) { return c.op == 'i'; });
        if (inserts > 0)
            checkBidsToday(m_db, m_session.context.sessionUser, inserts,
                           m_session.limits.bidsPerDay);
    }

    // The totals of what this apply wrote, checked once all its changes stand.
    void checkTotals() const
    {
        // Each demand owner named by this apply is checked once, after all its changes have been
        // written.
        for (const qint64 buyer : m_demandOwners)
            checkDemandsOf(m_db, buyer, m_session.limits.demandsPerUser);
    }

private:
    void countOwners(const QList<std::pair<QString, QCborValue>> &values)
    {
        if (m_provider.owner != Owner::Demand)
            return;
        for (const auto &[column, value] : values) {
            if (isOneOf(column, {"srquserid"}))
                m_demandOwners.insert(value.toInteger());
        }
    }

    // Position of `name` in the sent field list, compared without case; -1 when absent.
    qsizetype indexOfName(const QString &name) const
    {
        for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
            if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // The writable columns of `row` with their values.
    QList<std::pair<QString, QCborValue>> writableValues(const QCborArray &row) const
    {
        // The row must have one value per sent field, or positions from indexOfName would point at
        // the wrong values.
        if (row.size() != m_fieldNames.size())
            throw ApplyError(QStringLiteral("Een rij past niet bij de veldenlijst"));
        QList<std::pair<QString, QCborValue>> values;
        // Pairs follow the order of the provider's writable columns and carry the provider's
        // spelling of each name, so SQL built from them never takes column names from the client;
        // writable columns the client did not send are left out.
        for (const QString &column : m_provider.writableColumns) {
            const qsizetype at = indexOfName(column);
            if (at >= 0)
                values.append({column, row.at(at)});
        }
        return values;
    }

    // Each value to be written checked against its declaration.
    void checkValues(const QList<std::pair<QString, QCborValue>> &values) const
    {
        for (const auto &[column, value] : values) {
            // Declarations come from the provider's own field list; a column missing there gets
            // the loose check for undeclared columns.
            const int declared = indexOfField(*m_provider.fields, column);
            checkValue(declared >= 0 ? &m_provider.fields->at(declared) : nullptr, column, value);
        }
    }

    QCborValue keyOf(const QCborArray &row) const
    {
        // The key must be in the row and not null, or the change cannot name a stored row.
        if (m_keyIndex < 0 || m_keyIndex >= row.size() || row.at(m_keyIndex).isNull() ||
            row.at(m_keyIndex).isUndefined())
            throw ApplyError(QStringLiteral("Sleutelveld %1 ontbreekt").arg(m_provider.keyColumn));
        return row.at(m_keyIndex);
    }

    // The stored owner columns of the row with `key` must name users of this session.
    void checkStoredOwner(const QCborValue &key) const
    {
        // A demand has one owner column; selecting it twice lets both checks below test the same
        // user.
        const QString sql =
            m_provider.owner == Owner::Bid
                ? QStringLiteral("SELECT biduserid, bidcommissionair FROM %1 WHERE %2 = ?1")
                : QStringLiteral("SELECT srquserid, srquserid FROM %1 WHERE %2 = ?1");
        Server::Statement stmt(m_db, sql.arg(m_provider.table, m_provider.keyColumn));
        bindWireValue(stmt.handle(), 1, key);
        if (!stmt.step())
            throw ApplyError(QStringLiteral("Rij %1 = %2 bestaat niet")
                                 .arg(m_provider.keyColumn, key.toVariant().toString()));
        const qint64 user = stmt.columnInteger(0);
        const qint64 placedBy = stmt.columnInteger(1);
        // Both the buyer and the one who placed the bid must be users this session may act for.
        if (!m_session.users.contains(user) || !m_session.users.contains(placedBy))
            throw ApplyError(QStringLiteral("Rij %1 = %2 is van een andere gebruiker")
                                 .arg(m_provider.keyColumn, key.toVariant().toString()));
    }

    // On insert each owner column must be present; on update only the owner columns that actually
    // change are checked, as unchanged ones were dropped before.
    void checkNewOwner(const QList<std::pair<QString, QCborValue>> &values, bool inserting) const
    {
        const auto valueOf = [&](const char *name) -> std::optional<QCborValue> {
            for (const auto &[column, value] : values) {
                if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return value;
            }
            return std::nullopt;
        };
        const auto check = [&](const char *name, bool ownUserOnly) {
            const std::optional<QCborValue> value = valueOf(name);
            if (!value) {
                if (inserting)
                    throw ApplyError(QStringLiteral("%1 ontbreekt").arg(QLatin1String(name)));
                return;
            }
            // An id that is not an integer is taken as -1.
            const qint64 id = value->isInteger() ? value->toInteger() : -1;
            const bool allowed =
                ownUserOnly ? id == m_session.context.sessionUser : m_session.users.contains(id);
            if (!allowed)
                throw ApplyError(QStringLiteral("%1 %2 is niet deze gebruiker of een van zijn "
                                                "eindkopers")
                                     .arg(QLatin1String(name), value->toVariant().toString()));
        };
        if (m_provider.owner == Owner::Bid) {
            // The buyer may be any user of the session; whoever placed a new bid must be the
            // session user himself, while an update may set it to any user of the session.
            check("biduserid", false);
            check("bidcommissionair", inserting);
        } else if (m_provider.owner == Owner::Demand) {
            check("srquserid", false);
        }
    }

    bool isBid() const { return m_provider.owner == Owner::Bid; }

    // An update or delete names its row by the row as the client read it; without it no change
    // meanwhile could be seen.
    static void requireOldRow(const Change &change)
    {
        if (change.oldRow.isEmpty())
            throw ApplyError(Rules::OldRowMissing);
    }

    // The client's old row must be the row as stored: another session's change since it was
    // read is not overwritten (nor deleted) unseen.
    void checkUnchanged(const QCborValue &key, const QCborArray &oldRow) const
    {
        // When no stored row is read, nothing is compared.
        const std::optional<ProviderRow> stored =
            readProviderRow(m_db, m_provider, key, m_session.context);
        if (!stored)
            return;
        // Only writable columns are compared, and only where both the old row and the stored row
        // have them. Example: an old bidamount of 5 against a stored 7 means the bid changed since
        // it was read, and the whole change is refused.
        for (const QString &column : m_provider.writableColumns) {
            const qsizetype sent = indexOfName(column);
            const int at = indexOfField(stored->fields, column);
            if (sent >= 0 && sent < oldRow.size() && at >= 0 &&
                !sameValue(oldRow.at(sent), stored->values.at(at)))
                throw ApplyError(isBid() ? Rules::BidChangedMeanwhile
                                         : Rules::DemandChangedMeanwhile);
        }
    }

    BidRow storedBidOf(const QCborValue &key) const
    {
        // The bid as stored, read by its integer key; a missing bid is refused.
        const std::optional<BidRow> bid = storedBid(m_db, key.toInteger());
        if (!bid)
            throw ApplyError(QStringLiteral("Rij %1 = %2 bestaat niet")
                                 .arg(m_provider.keyColumn, key.toVariant().toString()));
        return *bid;
    }

    void checkBid(const BidWrite &write)
    {
        // The bid rules' refusal is passed on as an ApplyError with the same text.
        try {
            checkBidWrite(m_db, m_session.phase, m_session.context.sessionUser, write, m_limits);
        } catch (const Server::ServerError &e) {
            throw ApplyError(QString::fromUtf8(e.what()));
        }
    }

    // A new bid: no key of its own, no auction's reason, the server's time.
    void prepareNewBid(const Change &change, QList<std::pair<QString, QCborValue>> &values) const
    {
        // A new bid may not bring its own key; the key comes from the insert's rowid.
        if (m_keyIndex >= 0 && m_keyIndex < change.newRow.size() &&
            !change.newRow.at(m_keyIndex).isNull() && !change.newRow.at(m_keyIndex).isUndefined())
            throw ApplyError(QStringLiteral("Een nieuw bod krijgt zijn bidid van de server"));
        for (const auto &[column, value] : values) {
            // A bidreason that is blank text is allowed and then dropped; any other text is
            // refused. Nulls were already removed by insert.
            if (isOneOf(column, {"bidreason"}) &&
                !(value.isString() && value.toString().trimmed().isEmpty()))
                throw ApplyError(
                    QStringLiteral("%1 wordt alleen door de veiling geschreven").arg(column));
        }
        values.removeIf([](const auto &v) { return auctionOnly(v.first); });
        // The time stamp is added after the auction-only columns were removed, so only the
        // server's time is written.
        values.append({QStringLiteral("bidDateTime"), QCborValue(Rtl::DateTime::now().days)});
    }

    // Order: sent nulls are dropped so those columns are left to the table, values are checked,
    // owners checked and counted, and a bid is prepared and passed through the bid rules before
    // any SQL runs.
    void insert(const Change &change, ApplyResult &result)
    {
        auto values = writableValues(change.newRow);
        values.removeIf([](const auto &v) { return v.second.isNull() || v.second.isUndefined(); });
        checkValues(values);
        checkNewOwner(values, true);
        countOwners(values);
        if (isBid()) {
            prepareNewBid(change, values);
            checkBid({std::nullopt, changedBid(BidRow{}, values), columnsOf(values)});
        }
        QStringList columns;
        QStringList marks;
        // Example: bidsupplyid and bidamount plus the added bidDateTime give INSERT INTO table
        // (bidsupplyid,bidamount,bidDateTime) VALUES (?1,?2,?3).
        for (qsizetype i = 0; i < values.size(); ++i) {
            columns.append(values.at(i).first);
            marks.append(QStringLiteral("?%1").arg(i + 1));
        }
        Server::Statement stmt(m_db,
                               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(m_provider.table, columns.join(u','), marks.join(u',')));
        for (qsizetype i = 0; i < values.size(); ++i)
            bindWireValue(stmt.handle(), int(i + 1), values.at(i).second);
        stmt.run();
        // The new row's rowid is taken as its key for the read-back in finish.
        const QCborValue key(qint64(sqlite3_last_insert_rowid(m_db)));
        finish('i', key, change.newRow, result);
    }

    void update(const Change &change, ApplyResult &result)
    {
        // The key comes from the old row, so the row changed is the one the client read.
        requireOldRow(change);
        const QCborValue key = keyOf(change.oldRow);
        checkStoredOwner(key);
        auto values = writableValues(change.newRow);
        const auto oldValues = writableValues(change.oldRow);
        // Columns equal in the old and new row are dropped, so only real changes are checked and
        // written; the two lists line up because both come from the same columns and field list.
        // Walking backwards keeps removeAt from shifting entries not yet visited.
        for (qsizetype i = values.size() - 1; i >= 0; --i) {
            if (values.at(i).second == oldValues.at(i).second)
                values.removeAt(i);
        }
        checkValues(values);
        checkNewOwner(values, false);
        countOwners(values);
        // Compares the whole old row with the stored one, including columns that are not changing.
        checkUnchanged(key, change.oldRow);
        if (isBid()) {
            // Auction-only columns are refused only when the client actually changes them; an
            // unchanged copy passes.
            for (const auto &v : values) {
                if (auctionOnly(v.first))
                    throw ApplyError(
                        QStringLiteral("%1 wordt alleen door de veiling geschreven").arg(v.first));
            }
            const BidRow before = storedBidOf(key);
            // With no changed columns there is no bid check and no UPDATE, but finish still
            // answers the stored row.
            if (!values.isEmpty())
                checkBid({before, changedBid(before, values), columnsOf(values)});
        }
        if (!values.isEmpty()) {
            QStringList sets;
            for (qsizetype i = 0; i < values.size(); ++i)
                sets.append(QStringLiteral("%1 = ?%2").arg(values.at(i).first).arg(i + 1));
            Server::Statement stmt(m_db,
                                   QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                       .arg(m_provider.table, sets.join(u','), m_provider.keyColumn)
                                       .arg(values.size() + 1));
            for (qsizetype i = 0; i < values.size(); ++i)
                bindWireValue(stmt.handle(), int(i + 1), values.at(i).second);
            bindWireValue(stmt.handle(), int(values.size() + 1), key);
            stmt.run();
        }
        finish('u', key, change.newRow, result);
    }

    void remove(const Change &change, ApplyResult &result)
    {
        requireOldRow(change);
        const QCborValue key = keyOf(change.oldRow);
        checkStoredOwner(key);
        checkUnchanged(key, change.oldRow);
        if (isBid()) {
            // A deletion goes to the bid rules as a write with a bid before and none after.
            checkBid({storedBidOf(key), std::nullopt, {}});
        }
        // Read before the delete, so the broadcast carries what the row held.
        std::optional<ProviderRow> row = readProviderRow(m_db, m_provider, key, m_session.context);
        Server::Statement stmt(m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                                         .arg(m_provider.table, m_provider.keyColumn));
        bindWireValue(stmt.handle(), 1, key);
        stmt.run();
        // A null answer row keeps one answer per change, in order.
        result.answerRows.append(QCborValue(nullptr));
        if (row)
            result.changedRows.append({'d', *row});
    }

    // The row as stored now: checked once more (an update may have changed only some owner
    // columns), answered in the apply's field order and kept for the broadcast.
    void finish(char op, const QCborValue &key, const QCborArray &sent, ApplyResult &result)
    {
        // The stored owner is checked again after the write; for an insert this is the first check
        // against the stored row.
        checkStoredOwner(key);
        const std::optional<ProviderRow> row =
            readProviderRow(m_db, m_provider, key, m_session.context);
        // The answer starts from the client's row, padded with nulls to the field count; every
        // sent field found in the stored row takes its stored value, so server-set columns such as
        // the key come back when they were in the field list.
        QCborArray answer = sent;
        while (answer.size() < m_fieldNames.size())
            answer.append(QCborValue(nullptr));
        if (row) {
            for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
                const int at = indexOfField(row->fields, m_fieldNames.at(i));
                if (at >= 0)
                    answer[i] = row->values.at(at);
            }
            result.changedRows.append({op, *row});
        } else if (m_keyIndex >= 0) {
            answer[m_keyIndex] = key;
        }
        result.answerRows.append(answer);
    }

    sqlite3 *m_db;
    const ProviderDef &m_provider;
    const ApplySession &m_session;
    const QStringList &m_fieldNames;
    int m_keyIndex = -1;
    BuyerLimits m_limits; // for this apply's transaction
    QSet<qint64> m_demandOwners;
};

} // namespace

ApplyResult applyChanges(sqlite3 *db, const ProviderDef &provider, const ApplySession &session,
                         const QStringList &fieldNames, const QList<Change> &changes)
{
    // An empty table name marks a provider that only reads; it is refused before anything is
    // written.
    if (provider.table.isEmpty())
        throw ApplyError(
            QStringLiteral("Provider %1 kan alleen gelezen worden").arg(provider.name));
    if (provider.owner == Owner::Bid) {
        try {
            // Bid providers first check that the user level may bid at all, before the transaction
            // opens.
            checkMayBid(session.userLevel);
        } catch (const Server::ServerError &e) {
            throw ApplyError(QString::fromUtf8(e.what()));
        }
    }
    ApplyResult result;
    Applier applier(db, provider, session, fieldNames);
    try {
        // All changes share this one transaction; commit is reached only when the count of new
        // bids, every change and the demand totals all passed.
        Server::Transaction transaction(db);
        applier.checkNewBids(changes);
        for (const Change &change : changes)
            applier.apply(change, result);
        applier.checkTotals();
        transaction.commit();
    } catch (const ApplyError &) {
        throw;
    } catch (const std::exception &e) {
        throw ApplyError(QString::fromUtf8(e.what()));
    }
    return result;
}

} // namespace Providers
