#include "core/serverhost.h"

#include "core/appserver.h"
#include "core/database.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QLockFile>

#include <exception>
#include <stdexcept>

namespace Server {

// One server per database file: a lock file beside it, held while the server runs. A lock left
// by a process that no longer runs is taken over.
class DatabaseLock
{
public:
    explicit DatabaseLock(const QString &databaseFile)
        : m_lock(databaseFile + QStringLiteral(".lock"))
    {
        m_lock.setStaleLockTime(0);
        if (m_lock.tryLock(0))
            return;
        qint64 pid = 0;
        QString host;
        QString application;
        m_lock.getLockInfo(&pid, &host, &application);
        if (m_lock.error() == QLockFile::LockFailedError)
            throw std::runtime_error(
                QStringLiteral("Database %1 is al in gebruik door een andere server (proces %2); "
                               "stop die eerst of kies een ander bestand")
                    .arg(databaseFile)
                    .arg(pid)
                    .toStdString());
        throw std::runtime_error(
            QStringLiteral("Database %1: het slotbestand %2 kan niet aangemaakt worden (mag de "
                           "server in de map schrijven?)")
                .arg(databaseFile, m_lock.fileName())
                .toStdString());
    }

private:
    QLockFile m_lock;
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
        runOnThread([this] {
            delete m_server;
            m_server = nullptr;
            m_db.reset();
            m_lock.reset();
        });
    } catch (...) {
        // Nothing is left to report to at this point.
    }
    m_thread.quit();
    m_thread.wait();
    m_context.reset();
}

void ServerHost::start(quint16 port, bool installHooks, bool localOnly)
{
    runOnThread([&] {
        const QString file = m_options.databaseFile;
        if (file != QLatin1String(":memory:")) {
            // The same file by another path is the same file.
            const QFileInfo info(file);
            m_lock = std::make_unique<DatabaseLock>(info.exists() ? info.canonicalFilePath()
                                                                  : info.absoluteFilePath());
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
        if (!m_server)
            throw std::runtime_error("De server is niet gestart");
        fn(*m_server);
    });
}

void ServerHost::runOnThread(const std::function<void()> &fn)
{
    std::exception_ptr failure;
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
