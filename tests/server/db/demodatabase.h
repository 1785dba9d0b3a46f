#pragma once

#include "db/demodata.h"
#include "db/schema.h"
#include "db/sqlfunctions.h"

#include <sqlite3.h>

#include <QDate>

#include <memory>
#include <stdexcept>

// A private in-memory copy of one demo database, filled once per test program (hashing the demo
// passwords is the slow part): each test changes its own copy only.
namespace TestDb {

struct Closer
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, Closer>;

inline const QDate catalogDate{2026, 6, 15};
inline const QDate nextCatalogDate{2026, 6, 16};
constexpr int demoLots = 60;

inline DbPtr openEmpty()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        throw std::runtime_error("cannot open an in-memory database");
    return DbPtr(db);
}

inline sqlite3 *templateDb()
{
    static DbPtr db = [] {
        DbPtr d = openEmpty();
        ServerDb::createSchema(d.get());
        ServerDb::registerFunctions(d.get());
        ServerDb::DemoOptions options;
        options.lots = demoLots;
        options.catalogDate = catalogDate;
        options.nextCatalogDate = nextCatalogDate;
        ServerDb::fillDemoData(d.get(), options);
        return d;
    }();
    return db.get();
}

inline DbPtr demoCopy()
{
    DbPtr copy = openEmpty();
    sqlite3_backup *backup = sqlite3_backup_init(copy.get(), "main", templateDb(), "main");
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    ServerDb::execSql(copy.get(), "PRAGMA foreign_keys = ON");
    ServerDb::registerFunctions(copy.get());
    return copy;
}

// The first column of the first row of `sql`, as text (empty for none or NULL).
inline QString scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    QString value;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
}

inline qint64 count(sqlite3 *db, const char *sql)
{
    return scalar(db, sql).toLongLong();
}

} // namespace TestDb
