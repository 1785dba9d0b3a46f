#include "providers/clientsql.h"

#include "core/session.h"
#include "db/sqlfunctions.h"
#include "providers/dialect.h"

#include "platform/rtl/text.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace Providers {

namespace {

const char *const clientObjects[] = {"vwSUPPLY", "VWALLBIDS", "vwTransactions", "TBLUSERS",
                                     "TBLNEWSLETTER"};

// Functions client SQL may call outside the views: what its queries use (the dialect's
// translations included) and harmless reading functions besides.
const char *const allowedFunctions[] = {
    "fnGetHandHeldRemark",
    "GETDATE",
    "ifnull",
    "coalesce",
    "nullif",
    "iif",
    "abs",
    "round",
    "upper",
    "lower",
    "trim",
    "ltrim",
    "rtrim",
    "length",
    "substr",
    "substring",
    "instr",
    "strftime",
    "date",
    "time",
    "datetime",
    "julianday",
    "like",
    "glob",
    "count",
    "sum",
    "total",
    "min",
    "max",
    "avg",
    "typeof",
};

bool isOneOf(const char *name, const auto &list)
{
    if (!name)
        return false;
    for (const char *item : list) {
        if (sqlite3_stricmp(name, item) == 0)
            return true;
    }
    return false;
}

bool isSecretColumn(const char *table, const char *column)
{
    return table && column && sqlite3_stricmp(table, "TBLUSERS") == 0 &&
           (sqlite3_stricmp(column, "usrpasswordhash") == 0 ||
            sqlite3_stricmp(column, "usrpassword") == 0);
}

} // namespace

struct ClientSql::State
{
    QSet<qint64> users;
    QDeadlineTimer deadline = QDeadlineTimer::Forever;
    QString denied;           // what the authorizer refused last, for the error text
    QSet<QString> viewTables; // the tables the views join, in upper case
};

namespace {

int authorize(void *data, int action, const char *arg1, const char *arg2, const char *database,
              const char *context)
{
    auto *state = static_cast<ClientSql::State *>(data);
    // Inside one of the session's views: no client text can name a view (they are ours, the
    // file's views are off, and common table expressions are refused before this).
    const bool inView = isOneOf(context, clientObjects);
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
        if (isSecretColumn(arg1, arg2))
            return SQLITE_IGNORE;
        // A column of one of the session's views, or a table read inside one.
        if (inView ||
            (isOneOf(arg1, clientObjects) && database && sqlite3_stricmp(database, "temp") == 0))
            return SQLITE_OK;
        // A table of a view's join from which the statement reads no column is checked
        // without the view's context; it gives no values.
        if (arg2 && !*arg2 && arg1 &&
            state->viewTables.contains(Rtl::upperCaseAscii(QString::fromUtf8(arg1))))
            return SQLITE_OK;
        state->denied = QString::fromUtf8(arg1 ? arg1 : "?");
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        if (inView || isOneOf(arg2, allowedFunctions))
            return SQLITE_OK;
        state->denied = QStringLiteral("functie %1").arg(QString::fromUtf8(arg2 ? arg2 : "?"));
        return SQLITE_DENY;
    default:
        state->denied = QStringLiteral("opdracht %1").arg(action);
        return SQLITE_DENY;
    }
}

int checkClock(void *data)
{
    return static_cast<ClientSql::State *>(data)->deadline.hasExpired() ? 1 : 0;
}

void exec(sqlite3 *db, const QString &sql)
{
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Server::DatabaseError(Server::describeSqliteError(db, rc));
}

// The SELECT of one of the file's views, its tables named in "main" so that the temporary views
// (TBLUSERS among them) do not stand in for them.
QString viewSelect(sqlite3 *db, const char *view)
{
    Server::Statement st(db, QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = "
                                            "'view' AND name = ?1 COLLATE NOCASE"));
    st.bindText(1, QString::fromLatin1(view));
    if (!st.step())
        throw Server::DatabaseError(
            QStringLiteral("De view %1 ontbreekt in de database").arg(QLatin1String(view)));
    static const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+VIEW\\s+(IF\\s+NOT\\s+EXISTS\\s+)?\\S+\\s+AS\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression table(QStringLiteral("\\b(FROM|JOIN)\\s+(TBL\\w+)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString select = st.columnText(0);
    select.remove(head);
    select.replace(table, QStringLiteral("\\1 main.\\2"));
    return select;
}

// The tables a view's SELECT reads, in upper case.
QSet<QString> tablesOf(const QString &select)
{
    static const QRegularExpression table(QStringLiteral("\\bmain\\.(\\w+)\\b"));
    QSet<QString> tables;
    for (auto it = table.globalMatch(select); it.hasNext();)
        tables.insert(Rtl::upperCaseAscii(it.next().captured(1)));
    return tables;
}

// The columns of the user table, the passwords as NULL.
QString userColumns(sqlite3 *db)
{
    Server::Statement st(db, QStringLiteral("SELECT name FROM pragma_table_info('TBLUSERS', "
                                            "'main') ORDER BY cid"));
    QStringList columns;
    while (st.step()) {
        const QString name = st.columnText(0);
        const bool secret =
            name.compare(QLatin1String("usrpassword"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("usrpasswordhash"), Qt::CaseInsensitive) == 0;
        columns.append(secret ? QStringLiteral("NULL AS %1").arg(name)
                              : QStringLiteral("\"%1\"").arg(name));
    }
    return columns.join(QLatin1String(", "));
}

bool startsWithSelect(const QString &sql)
{
    const QString text = sql.trimmed();
    return text.startsWith(QLatin1String("select"), Qt::CaseInsensitive) &&
           (text.size() == 6 || !text.at(6).isLetterOrNumber());
}

// The authorizer and the file's views switched off for as long as it lives.
class ClientChecks
{
public:
    ClientChecks(sqlite3 *db, ClientSql::State *state)
        : m_db(db)
    {
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_set_authorizer(m_db, authorize, state);
    }
    ~ClientChecks()
    {
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 1, nullptr);
    }
    ClientChecks(const ClientChecks &) = delete;
    ClientChecks &operator=(const ClientChecks &) = delete;

private:
    sqlite3 *m_db;
};

class ClientDatabase : public Server::Database
{
public:
    ClientDatabase(const QString &fileName, const QSet<qint64> &users)
        : Database(fileName, Mode::ReadOnly)
        , m_sql(handle(), users)
    {}

    ClientSql &sql() { return m_sql; }

private:
    ClientSql m_sql;
};

} // namespace

ClientSql::ClientSql(sqlite3 *db, QSet<qint64> users, qint64 maxValueBytes)
    : m_db(db)
    , m_state(std::make_unique<State>())
{
    m_state->users = std::move(users);
    const QString owners = QStringLiteral("(SELECT id FROM temp.session_users)");
    exec(m_db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS session_users (id INTEGER PRIMARY "
                              "KEY); DELETE FROM temp.session_users"));
    {
        Server::Statement insert(m_db,
                                 QStringLiteral("INSERT INTO temp.session_users VALUES (?1)"));
        for (qint64 id : std::as_const(m_state->users)) {
            insert.reset();
            insert.bindInteger(1, id);
            insert.run();
        }
    }
    // The file's views have no WHERE of their own; the owner condition goes on their rows, by
    // the aliases their SELECTs give the bid (b) and the transaction (t).
    const QString views[] = {
        QStringLiteral("CREATE TEMP VIEW vwSUPPLY AS %1").arg(viewSelect(m_db, "vwSUPPLY")),
        QStringLiteral("CREATE TEMP VIEW VWALLBIDS AS %1 WHERE b.biduserid IN %2 OR "
                       "b.bidcommissionair IN %2")
            .arg(viewSelect(m_db, "VWALLBIDS"), owners),
        QStringLiteral("CREATE TEMP VIEW vwTransactions AS %1 WHERE t.trabuyerid IN %2 OR "
                       "b.bidcommissionair IN %2")
            .arg(viewSelect(m_db, "vwTransactions"), owners),
        QStringLiteral("CREATE TEMP VIEW TBLUSERS AS SELECT %1 FROM main.TBLUSERS WHERE usrid IN "
                       "%2")
            .arg(userColumns(m_db), owners),
        QStringLiteral("CREATE TEMP VIEW TBLNEWSLETTER AS SELECT * FROM main.TBLNEWSLETTER"),
    };
    for (const char *object : clientObjects)
        exec(m_db, QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(QLatin1String(object)));
    for (const QString &view : views) {
        m_state->viewTables.unite(tablesOf(view));
        exec(m_db, view);
    }
    ServerDb::registerFunctions(m_db, &m_state->users);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, int(std::min<qint64>(maxValueBytes, 1 << 30)));
    sqlite3_limit(m_db, SQLITE_LIMIT_SQL_LENGTH, 100000);
    sqlite3_progress_handler(m_db, 1000, checkClock, m_state.get());
}

ClientSql::~ClientSql()
{
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    try {
        ServerDb::registerFunctions(m_db);
    } catch (...) {
        // The connection goes with us in every real use.
    }
}

Server::Statement ClientSql::prepare(const QString &sql, int timeLimitMs)
{
    if (!startsWithSelect(sql))
        throw SqlRefused(QStringLiteral("Alleen een SELECT-opdracht wordt aangenomen"));
    const QString text = translateSqlServerDialect(sql);
    // A common table expression could name its own rows after a view the session is given; the
    // client never writes one (its "WITH (NOLOCK)" the dialect has removed by now).
    if (containsWord(text, QLatin1String("WITH")))
        throw SqlRefused(QStringLiteral("Een SELECT met WITH wordt niet aangenomen"));
    m_state->denied.clear();
    m_state->deadline = QDeadlineTimer::Forever;
    Server::Statement stmt;
    try {
        // The checks hold while the client's text is compiled: views are expanded and every
        // object and function resolved then. The server's own statements on this connection
        // (the remark function's) are compiled later, outside them; nothing changes the schema
        // afterwards, so the client's statement is never compiled again without them.
        const ClientChecks checks(m_db, m_state.get());
        stmt = Server::Statement(m_db, text);
    } catch (const Server::DatabaseError &e) {
        if (!m_state->denied.isEmpty())
            throw SqlRefused(QStringLiteral("SQL-tekst gebruikt %1; dat is niet toegestaan")
                                 .arg(m_state->denied.left(80)));
        if (QString::fromUtf8(e.what()).contains(QLatin1String("access to view")))
            throw SqlRefused(QStringLiteral("SQL-tekst leest een view van het databasebestand "
                                            "zelf; dat is niet toegestaan"));
        throw SqlRefused(QString::fromUtf8(e.what()));
    }
    if (!sqlite3_stmt_readonly(stmt.handle()) || sqlite3_column_count(stmt.handle()) == 0)
        throw SqlRefused(QStringLiteral("Alleen een SELECT-opdracht die niets wijzigt wordt "
                                        "aangenomen"));
    m_state->deadline =
        timeLimitMs > 0 ? QDeadlineTimer(timeLimitMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    return stmt;
}

std::unique_ptr<Server::Database> openClientDatabase(const QString &fileName,
                                                     const Server::SessionInfo &session)
{
    return std::make_unique<ClientDatabase>(fileName, session.users);
}

Server::Statement prepareClientSelect(Server::Database &clientDb, const QString &sql,
                                      int timeLimitMs)
{
    auto *client = dynamic_cast<ClientDatabase *>(&clientDb);
    if (!client)
        throw SqlRefused(QStringLiteral("SQL-tekst wordt alleen op de eigen verbinding van een "
                                        "sessie uitgevoerd"));
    return client->sql().prepare(sql, timeLimitMs);
}

} // namespace Providers
