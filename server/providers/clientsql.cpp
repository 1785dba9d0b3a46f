#include "providers/clientsql.h"

#include "providers/dialect.h"

#include <QByteArray>

#include <cstring>

namespace Providers {

namespace {

// The tables and views that client SQL may read directly; tables behind them are read through
// the view.
bool isReadableObject(const char *name)
{
    static const char *const objects[] = {"vwSUPPLY", "VWALLBIDS", "vwTransactions", "TBLUSERS",
                                          "TBLNEWSLETTER"};
    if (!name)
        return false;
    for (const char *object : objects) {
        if (sqlite3_stricmp(name, object) == 0)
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

int authorize(void *, int action, const char *arg1, const char *arg2, const char *,
              const char *view)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        if (isSecretColumn(arg1, arg2))
            return SQLITE_IGNORE;
        if (isReadableObject(arg1) || isReadableObject(view))
            return SQLITE_OK;
        // A table named without any of its columns being read (a join the view's query leaves
        // out) yields no values.
        if (arg2 && !*arg2)
            return SQLITE_OK;
        return SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

class AuthorizerScope
{
public:
    explicit AuthorizerScope(sqlite3 *db)
        : m_db(db)
    {
        sqlite3_set_authorizer(m_db, authorize, nullptr);
    }
    ~AuthorizerScope() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }

private:
    sqlite3 *m_db;
};

bool startsWithSelect(const QString &sql)
{
    const QString text = sql.trimmed();
    return text.startsWith(QLatin1String("select"), Qt::CaseInsensitive) &&
           (text.size() == 6 || !text.at(6).isLetterOrNumber());
}

} // namespace

StatementPtr prepareClientSelect(sqlite3 *db, const QString &sql)
{
    if (!startsWithSelect(sql))
        throw SqlRefused(QStringLiteral("Only a SELECT statement is accepted"));
    const QByteArray text = translateSqlServerDialect(sql).toUtf8();

    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    int rc;
    {
        AuthorizerScope scope(db);
        rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), 0, &raw, &tail);
    }
    StatementPtr stmt(raw);
    if (rc != SQLITE_OK)
        throw SqlRefused(QString::fromUtf8(sqlite3_errmsg(db)));
    if (!stmt)
        throw SqlRefused(QStringLiteral("Empty SQL text"));
    for (const char *p = tail; p && *p; ++p) {
        if (!std::strchr(" \t\r\n;", *p))
            throw SqlRefused(QStringLiteral("Only one statement is accepted"));
    }
    if (!sqlite3_stmt_readonly(stmt.get()) || sqlite3_column_count(stmt.get()) == 0)
        throw SqlRefused(QStringLiteral("Only a read-only SELECT statement is accepted"));
    return stmt;
}

} // namespace Providers
