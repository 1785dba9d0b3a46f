/*
 * Owns a thread on which the database, its file lock and the AppServer are created, used and
 * destroyed. Every call into them goes through runOnThread, which posts a lambda to m_context, a
 * QObject moved to that thread, with a blocking queued connection. The caller waits, and an
 * exception thrown there is caught, carried back as an exception_ptr and rethrown on the caller's
 * thread. The destructor tears the objects down on that thread before stopping it.
 */
#include "core/serverhost.h"

#include "core/appserver.h"
#include "core/database.h"

#include <QFile>
#include <QHostAddress>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>

namespace Server {

// One server per database file: the file itself is locked (flock, on its inode), so that no
// other path to it (a symbolic or a hard link) lets a second server in. The lock goes with the
// process; flock locks are apart from the record locks SQLite takes on the same file.
class DatabaseLock
{
public:
    explicit DatabaseLock(const QString &databaseFile)
    {
        // O_CREAT lets the lock be taken before SQLite creates the file; a read-only descriptor is
        // enough for flock.
        m_fd = ::open(QFile::encodeName(databaseFile).constData(), O_RDONLY | O_CREAT | O_CLOEXEC,
                      0644);
        if (m_fd < 0)
            throw std::runtime_error(
                QStringLiteral("Database %1: het bestand kan niet geopend of aangemaakt worden "
                               "(bestaat de map en mag de server erin schrijven?)")
                    .arg(databaseFile)
                    .toStdString());
        // LOCK_NB makes a second server fail at once instead of waiting; the descriptor is closed
        // here because a throwing constructor never runs the destructor.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            throw std::runtime_error(
                QStringLiteral("Database %1 is al in gebruik door een andere server; stop die "
                               "eerst of kies een ander bestand")
                    .arg(databaseFile)
                    .toStdString());
        }
    }
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;
    ~DatabaseLock() { ::close(m_fd); }

private:
    int m_fd = -1;
};

ServerHost::ServerHost(StartOptions options, ServerState state)
    : m_options(std::move(options))
    , m_state(std::move(state))
    , m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("appserver"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

ServerHost::~ServerHost()
{
    try {
        // The server is deleted before the database it uses, and the lock is released last, all on
        // the thread where they live.
        runOnThread([this] {
            delete m_server;
            m_server = nullptr;
            m_db.reset();
            m_lock.reset();
        });
    } catch (...) {
        // Nothing is left to report to at this point.
    }
    // The context object goes only after the thread has stopped, so no queued call can still reach
    // it.
    m_thread.quit();
    m_thread.wait();
    m_context.reset();
}

void ServerHost::start(quint16 port, bool installHooks, bool localOnly)
{
    runOnThread([&] {
        const QString file = m_options.databaseFile;
        // ":memory:" names no file, so there is nothing to lock.
        if (file != QLatin1String(":memory:")) {
            m_lock = std::make_unique<DatabaseLock>(file);
        }
        m_db = std::make_unique<Database>();
        m_db->open(file);
        // Readers read while the writer writes; the file keeps this mode.
        m_db->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        if (installHooks)
            prepareDatabase(*m_db, m_options);
        m_server = new AppServer(*m_db, m_state, m_options.limits,
                                 installHooks ? std::function<void(Database &)>(prepareConnection)
                                              : std::function<void(Database &)>());
        if (installHooks) {
            registerDataHandlers(*m_server, *m_db);
            registerProcedureHandlers(*m_server, *m_db);
        }
        const QHostAddress address =
            localOnly ? QHostAddress(QHostAddress::LocalHost) : m_options.address;
        if (!m_server->listen(address, port)) {
            throw std::runtime_error(QStringLiteral("Kan niet luisteren op %1 poort %2: %3")
                                         .arg(address.toString())
                                         .arg(port)
                                         .arg(m_server->errorString())
                                         .toStdString());
        }
        m_port = m_server->port();
    });
}

void ServerHost::run(const std::function<void(AppServer &)> &fn)
{
    runOnThread([&] {
        // Calling run before start, or after a start that failed before the server was made,
        // throws instead of using a null server.
        if (!m_server)
            throw std::runtime_error("De server is niet gestart");
        fn(*m_server);
    });
}

void ServerHost::runOnThread(const std::function<void()> &fn)
{
    std::exception_ptr failure;
    // A blocking queued call waits for the target thread's event loop, so this must not be called
    // from m_thread itself; the lambda captures by reference, which holds only because the caller
    // waits.
    QMetaObject::invokeMethod(
        m_context.get(),
        [&] {
            try {
                fn();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Server
