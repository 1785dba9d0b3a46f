/*
 * Turns a parsed client statement into the server's own SELECT and prepares it on SQLite. The
 * object the client names is looked up in a fixed table that gives the real view or table behind
 * it, its user columns and its secret columns. Rewrite rebuilds the select list, WHERE, ORDER BY
 * and LIMIT from that entry and from the column names ClientSchema read from the database, binding
 * every literal and user id as a numbered parameter, so no client text enters the SQL. Any unknown
 * name, secret column or user id outside the session's set throws SqlRefused. StatementClock
 * installs a SQLite progress handler that interrupts statements once a deadline passes, and
 * removes it when destroyed.
 */
#include "providers/clientsql.h"

#include "providers/clientstatement.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>

namespace Providers {

namespace {

// One object the client's SQL names.
struct ClientObject
{
    const char *name;   // as the client spells it; matched without regard to case
    const char *source; // the view or table of the database file behind it
    // User columns, compared only with the session's users. A row is the session's when the
    // first (its buyer) holds one of them, so a commissionair reads no bid or purchase of an end
    // buyer whose link is inactive, though he placed it; none: every row.
    std::initializer_list<const char *> ownerColumns;
    // Never read: "*" gives them as NULL, naming them is refused.
    std::initializer_list<const char *> secretColumns;
    bool hasRemark; // may carry the remark column of the lot query
};

// findObject matches `name` against these entries, and ClientSchema reads the columns of each
// `source`. Only the first owner column filters rows in ownerCondition; every listed owner column
// is held to "=" with a session user in comparison. For example, VWALLBIDS rows are limited by
// biduserid, and bidcommissionair may only appear as "bidcommissionair = n".
const ClientObject clientObjects[] = {
    {"vwSUPPLY", "vwSUPPLY", {}, {}, true},
    {"VWALLBIDS", "VWALLBIDS", {"biduserid", "bidcommissionair"}, {}, false},
    {"vwTransactions", "vwTransactions", {"trabuyerid", "bidcommissionair"}, {}, false},
    {"TBLUSERS", "TBLUSERS", {"usrid"}, {"usrpassword", "usrpasswordhash"}, false},
    {"TBLNEWSLETTER", "TBLNEWSLETTER", {}, {}, false},
};

bool sameName(const QString &a, const char *b)
{
    // The comparison ignores case, so "vwsupply" finds the entry "vwSUPPLY".
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isOneOf(const QString &name, std::initializer_list<const char *> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char *n) { return sameName(name, n); });
}

// Being [[noreturn]] lets findObject and canonical end on a call to it without a return statement.
[[noreturn]] void refuse(const QString &why)
{
    throw SqlRefused(QStringLiteral("Onbekende SQL-opdracht: %1").arg(why));
}

// The echoed user text is cut to 40 characters, so the message stays short whatever the literal
// held.
[[noreturn]] void refuseUser(const QVariant &user)
{
    throw SqlRefused(QStringLiteral("Geen toegang: gebruiker %1 in de SQL-opdracht is niet deze "
                                    "gebruiker of een van zijn eindkopers")
                         .arg(user.toString().left(40)));
}

// This is a linear search over the table, and the first case-insensitive match wins. An unknown
// name throws here, so the Rewrite constructor never holds a dangling reference.
const ClientObject &findObject(const QString &name)
{
    for (const ClientObject &o : clientObjects) {
        if (sameName(name, o.name))
            return o;
    }
    refuse(QStringLiteral("\"%1\" is geen object van de client (vwSUPPLY, VWALLBIDS, "
                          "vwTransactions, TBLUSERS, TBLNEWSLETTER)")
               .arg(name.left(40)));
}

// The names quoted here come from clientObjects or from the schema's column list, never from the
// client's spelling.
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

class Rewrite
{
public:
    // Members are initialised in declaration order, and m_object must come before m_columns
    // because columnsOf reads m_object.source. Rewrite keeps references to `s` and `users`, so it
    // must not outlive them. rewriteClientStatement uses it only as a temporary.
    Rewrite(const ClientSchema &schema, const ClientStatement &s, const QSet<qint64> &users)
        : m_statement(s)
        , m_object(findObject(s.object))
        , m_users(users)
        , m_columns(schema.columnsOf(m_object.source))
    {
        // An empty list means the database file lacks the object. That is the server's fault, not
        // the client's, so this throws DatabaseError rather than SqlRefused.
        if (m_columns.isEmpty())
            throw Server::DatabaseError(QStringLiteral("Het object %1 ontbreekt in de database")
                                            .arg(QLatin1String(m_object.source)));
    }

    // Parameters are numbered in build order: remark users, then owner ids, then WHERE literals,
    // then TOP. ORDER BY binds nothing. Example: SELECT TOP 5 * FROM VWALLBIDS WHERE c = 7 with
    // users {9, 3} gives ... WHERE ("biduserid" IN (?1, ?2)) AND "c" = ?3 LIMIT ?4, bound to 3, 9,
    // 7, 5.
    ServerQuery query()
    {
        QStringList items;
        for (const SelectItem &item : m_statement.items)
            items.append(selectItem(item));
        QStringList conditions;
        if (m_object.ownerColumns.size() > 0)
            conditions.append(ownerCondition());
        // The client's condition is ANDed after the owner condition. condition() wraps any OR in
        // parentheses, so a client OR cannot widen the owner filter.
        if (m_statement.where)
            conditions.append(condition(*m_statement.where));
        QString sql =
            QStringLiteral("SELECT %1 FROM main.%2")
                .arg(items.join(QLatin1String(", ")), quoted(QString::fromLatin1(m_object.source)));
        if (!conditions.isEmpty())
            sql += QLatin1String(" WHERE ") + conditions.join(QLatin1String(" AND "));
        QStringList keys;
        for (const OrderKey &key : m_statement.orderBy)
            keys.append(column(key.column) + (key.descending ? QLatin1String(" DESC") : QString()));
        if (!keys.isEmpty())
            sql += QLatin1String(" ORDER BY ") + keys.join(QLatin1String(", "));
        // TOP becomes a bound LIMIT. The parser has already refused negative counts.
        if (m_statement.top)
            sql += QLatin1String(" LIMIT ") + bind(*m_statement.top);
        return {sql, m_values};
    }

private:
    // Returns "?n", where n is the value's 1-based position in m_values. prepareClientSql binds
    // position i + 1, which matches this numbering.
    QString bind(const QVariant &value)
    {
        m_values.append(value);
        return u'?' + QString::number(m_values.size());
    }

    // The column's name as the database spells it, checked: it exists, it is not secret, and a
    // qualifier names the statement's object.
    QString canonical(const ColumnRef &ref) const
    {
        // A qualifier is matched against the name as the client spells it, not against `source`.
        if (!ref.qualifier.isEmpty() && !sameName(ref.qualifier, m_object.name))
            refuse(
                QStringLiteral("\"%1.%2\" is geen kolom van %3")
                    .arg(ref.qualifier.left(40), ref.name.left(40), QLatin1String(m_object.name)));
        // The loop returns the schema's spelling of the name. Secret columns are skipped as if
        // absent, so naming one is refused exactly like naming an unknown column.
        for (const QString &c : m_columns) {
            if (c.compare(ref.name, Qt::CaseInsensitive) == 0 &&
                !isOneOf(c, m_object.secretColumns))
                return c;
        }
        refuse(QStringLiteral("\"%1\" is geen kolom van %2")
                   .arg(ref.name.left(40), QLatin1String(m_object.name)));
    }
    QString column(const ColumnRef &ref) const { return quoted(canonical(ref)); }

    QString selectItem(const SelectItem &item)
    {
        switch (item.kind) {
        // Star expands to every schema column in schema order. Secret columns become NULL under
        // their own name, so the result keeps the same count and names of columns.
        case SelectItem::Kind::Star: {
            QStringList all;
            for (const QString &c : m_columns) {
                all.append(isOneOf(c, m_object.secretColumns)
                               ? QStringLiteral("NULL AS %1").arg(quoted(c))
                               : quoted(c));
            }
            return all.join(QLatin1String(", "));
        }
        case SelectItem::Kind::Column:
            return column(item.column);
        case SelectItem::Kind::Remark:
            // The remark is allowed only on objects with hasRemark, and only for the column that
            // canonical resolves to "splid". The user argument must be one of the session's users;
            // it is bound, and the column name passed is the fixed "splid".
            if (!m_object.hasRemark || canonical(item.column) != QLatin1String("splid"))
                refuse(QStringLiteral("fnGetHandHeldRemark hoort alleen bij vwSUPPLY.splid"));
            if (!m_users.contains(item.remarkUser))
                refuseUser(item.remarkUser);
            return QStringLiteral("fnGetHandHeldRemark(%1, \"splid\") AS \"HandHeldRemark\"")
                .arg(bind(item.remarkUser));
        }
        return {};
    }

    // Sorting makes the SQL and its parameter order depend only on the set's contents, not on
    // QSet's iteration order. Example: users {9, 3} with nothing bound before give ("biduserid" IN
    // (?1, ?2)) with ?1 = 3 and ?2 = 9.
    QString ownerCondition()
    {
        QStringList ids;
        QList<qint64> sorted(m_users.begin(), m_users.end());
        std::sort(sorted.begin(), sorted.end());
        for (qint64 id : sorted)
            ids.append(bind(id));
        return QStringLiteral("(%1 IN (%2))")
            .arg(quoted(QString::fromLatin1(*m_object.ownerColumns.begin())),
                 ids.join(QLatin1String(", ")));
    }

    // Not wraps its single part, and And/Or join their parts inside one pair of parentheses. The
    // recursion depth is bounded by the parser's nesting limit.
    QString condition(const Condition &c)
    {
        switch (c.kind) {
        case Condition::Kind::Compare:
            return comparison(c.comparison);
        case Condition::Kind::Not:
            return QStringLiteral("(NOT %1)").arg(condition(c.parts.front()));
        case Condition::Kind::And:
        case Condition::Kind::Or: {
            QStringList parts;
            for (const Condition &p : c.parts)
                parts.append(condition(p));
            const QLatin1String op(c.kind == Condition::Kind::And ? " AND " : " OR ");
            return u'(' + parts.join(op) + u')';
        }
        }
        return {};
    }

    // canonical runs first, so an unknown or secret column is refused before anything is bound.
    QString comparison(const Comparison &cmp)
    {
        const QString name = canonical(cmp.column.column);
        // The client compares a user column only for equality with one of the session's users.
        if (isOneOf(name, m_object.ownerColumns)) {
            if (cmp.column.form != ColumnExpr::Form::Plain || cmp.op != QLatin1String("="))
                refuse(QStringLiteral("%1 wordt alleen met \"=\" en een gebruiker vergeleken")
                           .arg(name));
            if (cmp.literal.typeId() != QMetaType::LongLong ||
                !m_users.contains(cmp.literal.toLongLong()))
                refuseUser(cmp.literal);
        }
        QString operand;
        switch (cmp.column.form) {
        case ColumnExpr::Form::Plain:
            operand = quoted(name);
            break;
        case ColumnExpr::Form::IsNull:
            // IFNULL is SQLite's form of ISNULL(column, fallback). The fallback is bound before
            // the compared literal, so it takes the lower parameter number.
            operand = QStringLiteral("IFNULL(%1, %2)").arg(quoted(name), bind(cmp.column.fallback));
            break;
        case ColumnExpr::Form::DatePart: {
            // Day numbers count from 30-12-1899, Julian day 2415018.5.
            const QLatin1String format(cmp.column.part == QLatin1String("year")    ? "%Y"
                                       : cmp.column.part == QLatin1String("month") ? "%m"
                                                                                   : "%d");
            // Adding 2415018.5 turns a day count into a Julian day for strftime, and the result is
            // cast to a number so it compares with whole-number literals. The parser only yields
            // year, month or day, and "%d" is the case for day.
            operand = QStringLiteral("CAST(strftime('%1', %2 + 2415018.5) AS INTEGER)")
                          .arg(format, quoted(name));
            break;
        }
        }
        const QString value = bind(cmp.literal);
        // The client's order is kept, so "5 < x" stays "?n < x" and the operator is never flipped.
        return cmp.literalFirst ? QStringLiteral("%1 %2 %3").arg(value, cmp.op, operand)
                                : QStringLiteral("%1 %2 %3").arg(operand, cmp.op, value);
    }

    const ClientStatement &m_statement;
    const ClientObject &m_object;
    const QSet<qint64> &m_users;
    QStringList m_columns;
    // These are the bound values in order; a value's index plus one is its parameter number.
    QVariantList m_values;
};

// This is SQLite's progress-handler callback: a nonzero return interrupts the running statement.
int checkClock(void *deadline)
{
    return static_cast<const QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0;
}

} // namespace

ClientSchema::ClientSchema(sqlite3 *db)
{
    Server::Statement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, 'main') "
                                                 "ORDER BY cid"));
    for (const ClientObject &o : clientObjects) {
        columns.reset();
        columns.bindText(1, QString::fromLatin1(o.source));
        QStringList names;
        while (columns.step())
            names.append(columns.columnText(0));
        m_columns.insert(o.source, names);
    }
}

ServerQuery rewriteClientStatement(const ClientSchema &schema, const ClientStatement &statement,
                                   const QSet<qint64> &users)
{
    return Rewrite(schema, statement, users).query();
}

// Parsing and rewriting both throw before anything is prepared. Only the rewritten SQL reaches
// SQLite, and each value is bound at its 1-based position.
Server::Statement prepareClientSql(sqlite3 *db, const ClientSchema &schema, const QString &text,
                                   const QSet<qint64> &users)
{
    const ServerQuery query = rewriteClientStatement(schema, parseClientStatement(text), users);
    Server::Statement stmt(db, query.sql);
    for (int i = 0; i < query.values.size(); ++i)
        stmt.bindValue(i + 1, query.values.at(i));
    return stmt;
}

// With ms of zero or less, the deadline is Forever and no handler is installed. Otherwise SQLite
// calls checkClock about every 1000 virtual-machine instructions, so a statement stops shortly
// after the deadline, not exactly at it. The handler holds m_deadline's address, which is why
// copying is deleted.
StatementClock::StatementClock(sqlite3 *db, int ms)
    : m_db(db)
    , m_deadline(ms > 0 ? QDeadlineTimer(ms) : QDeadlineTimer(QDeadlineTimer::Forever))
{
    if (ms > 0)
        sqlite3_progress_handler(m_db, 1000, checkClock, &m_deadline);
}

StatementClock::~StatementClock()
{
    // The handler is cleared even when ms was 0 and none was installed here.
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

} // namespace Providers
