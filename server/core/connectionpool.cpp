/*
 * Lends read-only connections to threads: acquire() reuses a free one under the mutex or opens a
 * new one, and a Lease's destructor hands it back through giveBack(). The pool only grows, to the
 * most leases held at once.
 */
#include "core/connectionpool.h"

namespace Server {

ConnectionPool::ConnectionPool(QString fileName, std::function<void(Database &)> setup)
    : m_fileName(std::move(fileName))
    , m_setup(std::move(setup))
{}

ConnectionPool::~ConnectionPool() = default;

ConnectionPool::Lease::Lease(ConnectionPool &pool, std::unique_ptr<Database> db)
    : m_pool(&pool)
    , m_db(std::move(db))
{}

ConnectionPool::Lease::~Lease()
{
    // A moved-from Lease holds no connection, so only the last owner returns it.
    if (m_db)
        m_pool->giveBack(std::move(m_db));
}

ConnectionPool::Lease ConnectionPool::acquire()
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_free.empty()) {
            std::unique_ptr<Database> db = std::move(m_free.back());
            m_free.pop_back();
            return Lease(*this, std::move(db));
        }
    }
    // Opened and set up outside the lock, so a slow open does not hold up other threads; if either
    // throws, nothing joins the pool.
    auto db = std::make_unique<Database>(m_fileName, Database::Mode::ReadOnly);
    if (m_setup)
        m_setup(*db);
    return Lease(*this, std::move(db));
}

void ConnectionPool::giveBack(std::unique_ptr<Database> db)
{
    QMutexLocker lock(&m_mutex);
    m_free.push_back(std::move(db));
}

} // namespace Server
