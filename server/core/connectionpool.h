#pragma once

#include "core/database.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Server {

// Read connections to the server's database file, one per thread that reads at a time: a worker
// takes one, uses it, and gives it back. Connections are opened on first need, read only, and
// prepared by `setup` (the server's SQL functions); they stay open until the pool goes.
class ConnectionPool
{
public:
    ConnectionPool(QString fileName, std::function<void(Database &)> setup);
    ConnectionPool(const ConnectionPool &) = delete;
    ConnectionPool &operator=(const ConnectionPool &) = delete;
    ~ConnectionPool();

    // A connection lent out; returned to the pool when it goes.
    class Lease
    {
    public:
        Lease(ConnectionPool &pool, std::unique_ptr<Database> db);
        Lease(Lease &&) = default;
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        ~Lease();
        Database &operator*() const { return *m_db; }
        Database *operator->() const { return m_db.get(); }

    private:
        ConnectionPool *m_pool;
        std::unique_ptr<Database> m_db;
    };

    // Throws DatabaseError when a new connection cannot be opened.
    Lease acquire();
    const QString &fileName() const { return m_fileName; }

private:
    void giveBack(std::unique_ptr<Database> db);

    QString m_fileName;
    std::function<void(Database &)> m_setup;
    QMutex m_mutex;
    std::vector<std::unique_ptr<Database>> m_free;
};

} // namespace Server
