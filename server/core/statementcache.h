#pragma once

#include <QByteArray>
#include <QMultiHash>

struct sqlite3;
struct sqlite3_stmt;

namespace Server {

// Prepared statements kept for reuse while it lives, for one connection on the thread that made
// it: a Statement made there with the same SQL text takes a kept one instead of preparing it
// again, and gives it back when it goes. A view of many joins costs several times more to
// prepare than to read one row of, and an apply runs the same few statements for every row. A
// Statement must not outlive the cache it came from.
class StatementCache
{
public:
    explicit StatementCache(sqlite3 *db);
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;
    ~StatementCache();

    // The cache living for `db` on this thread; null when none does.
    static StatementCache *current(sqlite3 *db);
    // A kept statement of this text, reset and without bindings, or null.
    sqlite3_stmt *take(const QByteArray &sql);
    void giveBack(const QByteArray &sql, sqlite3_stmt *stmt);

private:
    sqlite3 *m_db;
    StatementCache *m_outer;
    QMultiHash<QByteArray, sqlite3_stmt *> m_kept;
};

} // namespace Server
