#include "core/serverhost.h"

#include "core/appserver.h"
#include "core/database.h"

#include <QHostAddress>

#include <exception>
#include <stdexcept>

namespace Server {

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
        m_db = std::make_unique<Database>();
        m_db->open(m_options.databaseFile);
        if (installHooks)
            prepareDatabase(*m_db, m_options);
        m_server = new AppServer(*m_db, m_state);
        if (installHooks) {
            registerDataHandlers(*m_server, *m_db);
            registerProcedureHandlers(*m_server, *m_db);
        }
        const QHostAddress address =
            localOnly ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::Any);
        if (!m_server->listen(address, port)) {
            throw std::runtime_error(QStringLiteral("Kan niet luisteren op poort %1: %2")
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
