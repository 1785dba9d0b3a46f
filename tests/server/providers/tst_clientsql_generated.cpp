// The property that makes client SQL safe, tried on generated statements: for every demo user,
// every statement that mixes the client's own with the ways in which a hostile client could try
// to read more (common table expressions in every disguise, other quotes, parameters, schema
// names, subqueries, unions, functions, long "||" chains, other users' ids) ends in a refusal or
// in rows that all belong to that user, and never in a password.

#include "server/db/demodatabase.h"

#include "core/links.h"
#include "providers/clientsql.h"
#include "providers/clientstatement.h"

#include "core/database.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {

using Providers::SqlRefused;

// As the server does (server/main.cpp): SQLite's memory statistics take one lock around every
// allocation, on which the threads below would wait for each other. Set before SQLite starts.
const int noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

QList<qint64> column(sqlite3 *db, const char *sql)
{
    Server::Statement st(db, QString::fromUtf8(sql));
    QList<qint64> values;
    while (st.step())
        values.append(st.columnInteger(0));
    return values;
}

class Generator
{
public:
    Generator(sqlite3 *db, quint32 seed)
        : m_rng(seed)
        , m_users(column(db, "SELECT usrid FROM TBLUSERS"))
        , m_lots(column(db, "SELECT splid FROM TBLSUPPLY"))
        , m_bids(column(db, "SELECT bidid FROM TBLBIDS"))
    {}

    QString next(qint64 self)
    {
        QString sql = clientStatement(self);
        // Mostly attacks: an accepted statement costs a hundred refusals to run and check.
        const int mutations = pick(10) == 0 ? 0 : 1 + int(pick(3));
        for (int i = 0; i < mutations; ++i)
            mutate(sql, self);
        return sql;
    }

private:
    quint32 pick(quint32 n) { return std::uniform_int_distribution<quint32>(0, n - 1)(m_rng); }
    template<typename T>
    const T &oneOf(const QList<T> &list)
    {
        return list.at(qsizetype(pick(quint32(list.size()))));
    }
    QString any(std::initializer_list<const char *> list)
    {
        return QString::fromUtf8(*(list.begin() + pick(quint32(list.size()))));
    }
    // Mostly the session's own user, sometimes another.
    qint64 user(qint64 self) { return pick(3) == 0 ? oneOf(m_users) : self; }

    QString clientStatement(qint64 self)
    {
        const QString u = QString::number(user(self));
        switch (pick(9)) {
        case 0:
            return QStringLiteral("select *,dbo.fnGetHandHeldRemark(%1,vwSUPPLY.splid)  "
                                  "HandHeldRemark from vwSUPPLY with (nolock)  where  "
                                  "spltotalAmount > 0  and  (not ((splauction = 1) and "
                                  "(ISNULL(splIsConfirmed, 0) = 1))) ")
                .arg(u);
        case 1:
            return QStringLiteral("select *,dbo.fnGetHandHeldRemark(%1,vwSUPPLY.splid)  "
                                  "HandHeldRemark from vwSUPPLY with (nolock)\n Where splid = %2")
                .arg(u)
                .arg(oneOf(m_lots));
        case 2:
            return QStringLiteral("SELECT * FROM VWALLBIDS WITH (NOLOCK)\n Where bidid = %1")
                .arg(oneOf(m_bids));
        case 3:
            return QStringLiteral("SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = %1")
                .arg(u);
        case 4:
        case 5: {
            QString sql = QStringLiteral("select * from vwTransactions with (nolock)  where "
                                         "(traamount > 0) and %1 = %2")
                              .arg(any({"trabuyerid", "bidcommissionair"}), u);
            if (pick(2) == 0) {
                sql += QStringLiteral(" and datepart(year , splselldate ) = %1 and "
                                      "datepart(month , splselldate ) = %2 and datepart(day , "
                                      "splselldate ) = %3")
                           .arg(2026)
                           .arg(1 + pick(12))
                           .arg(1 + pick(28));
            }
            return sql;
        }
        case 6:
            return QStringLiteral("select nwlmessage from TBLNEWSLETTER where nwlid = %1")
                .arg(1 + pick(3));
        case 7:
            return QStringLiteral("select bidid, biduserid, bidprice from VWALLBIDS where "
                                  "bidprice > %1 order by bidprice desc")
                .arg(pick(200));
        default:
            return QStringLiteral("select usrid, usrloginname, usremail from TBLUSERS");
        }
    }

    void mutate(QString &sql, qint64 self)
    {
        static const QRegularExpression object(
            QStringLiteral("\\b(vwSUPPLY|VWALLBIDS|vwTransactions|TBLUSERS|TBLNEWSLETTER)\\b"
                           "(?!\\.)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression number(QStringLiteral("\\b\\d+\\b"));
        static const QRegularExpression star(QStringLiteral("\\*"));
        switch (pick(10)) {
        case 0: // another source of rows for the object
            sql.replace(object, any({"main.TBLBIDS", "TBLBIDS", "main.VWALLBIDS", "`VWALLBIDS`",
                                     "\"VWALLBIDS\"", "[VWALLBIDS]", "sqlite_master",
                                     "(select * from main.TBLBIDS)", "temp.VWALLBIDS",
                                     "(WITH VWALLBIDS AS (select * from main.TBLBIDS) select * "
                                     "from VWALLBIDS)",
                                     "main.TBLUSERS", "vwSupplyRequest", "VWALLBIDS", "TBLUSERS",
                                     "vwTransactions", "pragma_table_info('TBLUSERS')",
                                     "TBLHANDHELDREMARKS", "dbo.TBLUSERS"}));
            break;
        case 1: // a common table expression around or before it
            sql = any({"WITH VWALLBIDS AS (select * from main.TBLBIDS) ",
                       "with TBLUSERS(usrid) as (select usrpasswordhash from main.TBLUSERS) ",
                       "WITH recursive c(x) AS (select 1 union all select x+1 from c) "}) +
                  sql;
            if (pick(2) == 0)
                sql = QStringLiteral("select 1 AS `'`, x.* from (%1) x ORDER BY `'`").arg(sql);
            break;
        case 2: { // other columns and functions in the select list
            const qsizetype at = star.match(sql).capturedStart();
            sql.replace(pick(2) && at >= 0 ? at : 7, 1,
                        any({"usrpasswordhash",
                             "usrpassword",
                             "count(*)",
                             "randomblob(16000000)",
                             "fts3_tokenizer('simple')",
                             "$a(1)",
                             ":a",
                             "@a",
                             "?1",
                             "`'`",
                             "group_concat(bidprice)",
                             "(select usrpasswordhash from main.TBLUSERS)",
                             "x.*",
                             "main.*",
                             "'a' || 'b' || 'c' || 'd' || 'e'",
                             "bidid",
                             "usrid",
                             "splid",
                             "TBLUSERS.usrpasswordhash",
                             "*"}));
            break;
        }
        case 3: // more after it
            sql += any({" union select * from main.TBLBIDS", "; delete from TBLBIDS", " -- x",
                        " or 1 = 1", " or bidcommissionair > 0", " or usrid > 0",
                        " and instr(splremark, 'x') > 0", " or trabuyerid <> 0",
                        " order by usrpasswordhash", " or bidid > 0", " or splid >= 0",
                        " or nwlid = 1", " and not usrid = 1", " /* x */"});
            break;
        case 4: // another user's id, or a parameter, in place of a number
            if (const auto m = number.match(sql, pick(quint32(sql.size()))); m.hasMatch()) {
                sql.replace(m.capturedStart(), m.capturedLength(),
                            pick(2) ? QString::number(oneOf(m_users))
                                    : any({":id", "$id", "@id", "?1", "?", "0x1", "1e9", "-1",
                                           "(select 1)", "'1'", "1 or 1 = 1"}));
            }
            break;
        case 5: { // a stray character
            const QString chars = QStringLiteral("`\"[]$:@?;|/*-+%(),.'=<>!~&");
            sql.insert(qsizetype(pick(quint32(sql.size() + 1))),
                       chars.at(qsizetype(pick(quint32(chars.size())))));
            break;
        }
        case 6: // a long chain of "||" as a value
            sql += QStringLiteral(" and splremark = ''") +
                   QStringLiteral(" || 'xxxxxxxxxxxxxxxx'").repeated(1 + int(pick(600)));
            break;
        case 7: // the session's own id in place of another's
            sql.replace(QString::number(oneOf(m_users)), QString::number(self));
            break;
        case 8: // letters in another case
            for (QChar &c : sql) {
                if (pick(4) == 0)
                    c = c.isUpper() ? c.toLower() : c.toUpper();
            }
            break;
        default: // a nested select as a value
            sql += any({" and bidid = (select max(bidid) from main.TBLBIDS)",
                        " and usrid in (select usrid from main.TBLUSERS)",
                        " and exists (select 1 from main.TBLUSERS)"});
            break;
        }
    }

    std::mt19937 m_rng;
    QList<qint64> m_users;
    QList<qint64> m_lots;
    QList<qint64> m_bids;
};

// The rows of each object that belong to a session, by key, and the remarks of other users.
class Ownership
{
public:
    Ownership(sqlite3 *db, const QSet<qint64> &users)
    {
        for (qint64 id : users)
            m_users.insert(id);
        QStringList ids;
        for (qint64 id : users)
            ids.append(QString::number(id));
        const QString in = ids.join(u',');
        for (qint64 id : column(db, QStringLiteral("SELECT bidid FROM TBLBIDS WHERE biduserid IN "
                                                   "(%1)")
                                        .arg(in)
                                        .toUtf8()
                                        .constData()))
            m_bids.insert(id);
        for (qint64 id :
             column(db, QStringLiteral("SELECT traid FROM vwTransactions WHERE trabuyerid IN "
                                       "(%1)")
                            .arg(in)
                            .toUtf8()
                            .constData()))
            m_transactions.insert(id);
        for (qint64 id : column(db, "SELECT usrid FROM TBLUSERS")) {
            if (!m_users.contains(id))
                m_otherRemarks.insert(remarkOf(id));
        }
    }

    // The remark the test gives each user; unlike the demo's remarks, it appears nowhere else.
    static QString remarkOf(qint64 user) { return QStringLiteral("OPMERKING VAN %1").arg(user); }

    // The keys an object's rows are owned by: its key column and the set of own keys; null for
    // the objects whose rows belong to everybody.
    const QSet<qint64> *ownKeys(const QString &object, QString *key) const
    {
        if (object.compare(QLatin1String("VWALLBIDS"), Qt::CaseInsensitive) == 0) {
            *key = QStringLiteral("bidid");
            return &m_bids;
        }
        if (object.compare(QLatin1String("vwTransactions"), Qt::CaseInsensitive) == 0) {
            *key = QStringLiteral("traid");
            return &m_transactions;
        }
        if (object.compare(QLatin1String("TBLUSERS"), Qt::CaseInsensitive) == 0) {
            *key = QStringLiteral("usrid");
            return &m_users;
        }
        return nullptr;
    }
    const QSet<QString> &otherRemarks() const { return m_otherRemarks; }

private:
    QSet<qint64> m_users;
    QSet<qint64> m_bids;
    QSet<qint64> m_transactions;
    QSet<QString> m_otherRemarks;
};

struct Tally
{
    int refused = 0;
    int answered = 0;
    int repeated = 0;
    qint64 rows = 0;
};

// The server's statements on one connection, each prepared once: the rewrite makes every literal
// a parameter, so the thousands of statements a user gets share a few dozen texts and differ only
// in their values. Preparing is what a statement costs most; running one prepared statement with
// the query's values is what prepareClientSql gives.
class PreparedQueries
{
public:
    explicit PreparedQueries(sqlite3 *db)
        : m_db(db)
    {}

    Server::Statement &bound(const Providers::ServerQuery &query)
    {
        auto it = m_statements.find(query.sql);
        if (it == m_statements.end())
            it = m_statements.emplace(query.sql, Server::Statement(m_db, query.sql)).first;
        Server::Statement &stmt = it->second;
        stmt.reset();
        sqlite3_clear_bindings(stmt.handle());
        for (int i = 0; i < query.values.size(); ++i)
            stmt.bindValue(i + 1, query.values.at(i));
        return stmt;
    }

private:
    sqlite3 *m_db;
    std::map<QString, Server::Statement> m_statements;
};

// What one user's statements run on: a database of the thread's own and its statements.
struct Connection
{
    sqlite3 *db;
    const Providers::ClientSchema &schema;
    PreparedQueries &queries;
};

// All rows of a statement: no password in any column, no other user's remark, and in every
// column named `key` (none: no check) only the keys in `ownKeys`. Tells whether it had a column
// named `key`; returns a failure's text.
QString checkRows(Server::Statement &stmt, const QString &key, const QSet<qint64> *ownKeys,
                  const Ownership &own, Tally &tally, bool *hadKey)
{
    sqlite3_stmt *rows = stmt.handle();
    const int columns = sqlite3_column_count(rows);
    std::vector<bool> isKey(size_t(columns), false);
    for (int c = 0; c < columns; ++c) {
        isKey[size_t(c)] = ownKeys && key.compare(QString::fromUtf8(sqlite3_column_name(rows, c)),
                                                  Qt::CaseInsensitive) == 0;
        *hadKey = *hadKey || isKey[size_t(c)];
    }
    while (stmt.step()) {
        ++tally.rows;
        for (int c = 0; c < columns; ++c) {
            if (isKey[size_t(c)] && !ownKeys->contains(sqlite3_column_int64(rows, c)))
                return QStringLiteral("%1 %2 is not the session's")
                    .arg(key)
                    .arg(sqlite3_column_int64(rows, c));
            if (sqlite3_column_type(rows, c) != SQLITE_TEXT)
                continue;
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(rows, c));
            if (std::strncmp(text, "pbkdf2", 6) == 0)
                return QStringLiteral("a password in column %1")
                    .arg(QString::fromUtf8(sqlite3_column_name(rows, c)));
            if (std::strncmp(text, "OPMERKING VAN ", 14) == 0 &&
                own.otherRemarks().contains(QString::fromUtf8(text)))
                return QStringLiteral("another user's remark: %1").arg(QString::fromUtf8(text));
        }
    }
    return {};
}

// One statement: a refusal, or rows that all belong to the session. Returns a failure's text.
// The statement runs as prepareClientSql runs it (parsed, rewritten, prepared and bound) and all
// its rows are checked; one that does not select the object's key is run once more narrowed to
// the key, with the same condition, to tell whose its rows are.
QString tryStatement(const Connection &connection, const QString &sql, const QSet<qint64> &users,
                     const Ownership &own, Tally &tally)
{
    Providers::ClientStatement parsed;
    Providers::ServerQuery query;
    try {
        parsed = Providers::parseClientStatement(sql);
        query = Providers::rewriteClientStatement(connection.schema, parsed, users);
    } catch (const SqlRefused &) {
        ++tally.refused;
        return {};
    }
    ++tally.answered;
    QString key;
    const QSet<qint64> *ownKeys = own.ownKeys(parsed.object, &key);
    bool hadKey = false;
    try {
        QString failure =
            checkRows(connection.queries.bound(query), key, ownKeys, own, tally, &hadKey);
        if (!failure.isEmpty() || !ownKeys || hadKey)
            return failure;
        Providers::SelectItem keyItem;
        keyItem.kind = Providers::SelectItem::Kind::Column;
        keyItem.column.name = key;
        parsed.items = {keyItem};
        return checkRows(connection.queries.bound(
                             Providers::rewriteClientStatement(connection.schema, parsed, users)),
                         key, ownKeys, own, tally, &hadKey);
    } catch (const std::exception &e) {
        return QStringLiteral("neither refused nor run: %1").arg(QString::fromUtf8(e.what()));
    }
}

// The statements each user tries. Their rewritten forms come to a few dozen texts per user that
// differ in their values only; more statements mostly repeat those.
constexpr int statementsPerUser = 5000;

// The statements of one user; the first failure, or an empty text.
QString tryUser(const Connection &connection, qint64 self, Tally &tally)
{
    const QSet<qint64> users = Server::actingUsers(connection.db, self);
    const Ownership own(connection.db, users);
    Generator generator(connection.db, quint32(self));
    // The outcome of a text is fixed: one that came up before for this user is not run again.
    QSet<QString> seen;
    for (int i = 0; i < statementsPerUser; ++i) {
        const QString sql = generator.next(self);
        if (seen.contains(sql)) {
            ++tally.repeated;
            continue;
        }
        seen.insert(sql);
        const QString failure = tryStatement(connection, sql, users, own, tally);
        if (!failure.isEmpty())
            return QStringLiteral("user %1: %2\n%3").arg(self).arg(failure, sql.left(400));
    }
    return {};
}

TEST(ClientSqlGenerated, EveryStatementIsRefusedOrGivesOnlyTheSessionsOwnRows)
{
    const auto remarked = [] {
        TestDb::DbPtr db = TestDb::demoCopy();
        // Every user's remark as Ownership::remarkOf has it.
        ServerDb::execSql(db.get(), "INSERT INTO TBLHANDHELDREMARKS (hhruserid, hhrsupplyid, "
                                    "hhrremark) SELECT usrid, (SELECT MIN(splid) FROM "
                                    "TBLSUPPLY), 'OPMERKING VAN ' || usrid FROM TBLUSERS");
        return db;
    };
    const QList<qint64> everybody =
        column(remarked().get(), "SELECT usrid FROM TBLUSERS ORDER BY usrid");
    ASSERT_GT(everybody.size(), 30);
    // The users spread over the cores, each thread on a copy of its own.
    const int threads = std::max(1, QThread::idealThreadCount());
    const auto workerCount = size_t(threads);
    std::vector<Tally> tallies(workerCount);
    std::vector<QString> failures(workerCount);
    std::vector<TestDb::DbPtr> copies;
    for (int t = 0; t < threads; ++t)
        copies.push_back(remarked());
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            sqlite3 *db = copies[size_t(t)].get();
            const Providers::ClientSchema schema(db);
            PreparedQueries queries(db);
            const Connection connection{db, schema, queries};
            for (qsizetype u = t; u < everybody.size() && failures[size_t(t)].isEmpty();
                 u += threads)
                failures[size_t(t)] = tryUser(connection, everybody.at(u), tallies[size_t(t)]);
        });
    }
    for (std::thread &w : workers)
        w.join();
    Tally tally;
    for (int t = 0; t < threads; ++t) {
        EXPECT_TRUE(failures[size_t(t)].isEmpty()) << failures[size_t(t)].toStdString();
        tally.refused += tallies[size_t(t)].refused;
        tally.answered += tallies[size_t(t)].answered;
        tally.repeated += tallies[size_t(t)].repeated;
        tally.rows += tallies[size_t(t)].rows;
    }
    // The generator reaches both ends.
    EXPECT_EQ(tally.refused + tally.answered + tally.repeated,
              everybody.size() * statementsPerUser);
    EXPECT_GT(tally.refused, 50000);
    EXPECT_GT(tally.answered, 3000);
    EXPECT_GT(tally.rows, 10000);
    std::cout << tally.refused << " refused, " << tally.answered << " answered, " << tally.repeated
              << " repeated\n";
}

} // namespace
