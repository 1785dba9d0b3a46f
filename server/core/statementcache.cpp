/*
 * Keeps prepared SQLite statements for reuse while a cache object lives; caches stack per thread
 * through t_current, and current returns the innermost one for a given connection. The destructor
 * restores the outer cache and finalizes every statement still kept.
 */
#include "core/statementcache.h"

#include <sqlite3.h>

#include <utility>

namespace Server {

namespace {

thread_local StatementCache *t_current = nullptr;

} // namespace

StatementCache::StatementCache(sqlite3 *db)
    : m_db(db)
    , m_outer(std::exchange(t_current, this))
{}

StatementCache::~StatementCache()
{
    t_current = m_outer;
    for (sqlite3_stmt *stmt : std::as_const(m_kept))
        sqlite3_finalize(stmt);
}

StatementCache *StatementCache::current(sqlite3 *db)
{
    for (StatementCache *c = t_current; c; c = c->m_outer) {
        if (c->m_db == db)
            return c;
    }
    return nullptr;
}

sqlite3_stmt *StatementCache::take(const QByteArray &sql)
{
    const auto it = m_kept.find(sql);
    if (it == m_kept.end())
        return nullptr;
    sqlite3_stmt *stmt = it.value();
    // A taken statement leaves the cache until it is given back.
    m_kept.erase(it);
    return stmt;
}

void StatementCache::giveBack(const QByteArray &sql, sqlite3_stmt *stmt)
{
    // Reset and unbound, a kept statement starts clean for its next user.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_kept.insert(sql, stmt);
}

} // namespace Server
