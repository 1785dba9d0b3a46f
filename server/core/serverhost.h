#pragma once

#include "core/hooks.h"
#include "core/serverstate.h"

#include <QThread>

#include <functional>
#include <memory>

namespace Server {

class AppServer;
class Database;
class DatabaseLock;

// Runs an AppServer with its database on a thread of its own: the appserver executable's core,
// and an in-process server for tests that need to reach into it.
class ServerHost
{
public:
    explicit ServerHost(StartOptions options, ServerState state = ServerState::demoDefaults());
    ServerHost(const ServerHost &) = delete;
    ServerHost &operator=(const ServerHost &) = delete;
    ~ServerHost();

    // Claims the database file (a second server on the same file refuses to start), opens it in
    // WAL mode, calls the hooks (see hooks.h) unless installHooks is false, and listens on
    // 127.0.0.1 when localOnly, else on the options' address. Throws std::runtime_error with the
    // reason when it cannot.
    void start(quint16 port, bool installHooks = true, bool localOnly = false);
    quint16 port() const { return m_port; }

    // Runs `fn` on the server thread and waits for it; exceptions are passed on to the caller.
    void run(const std::function<void(AppServer &)> &fn);

private:
    void runOnThread(const std::function<void()> &fn);

    StartOptions m_options;
    ServerState m_state;
    QThread m_thread;
    std::unique_ptr<QObject> m_context; // lives on m_thread: the target of runOnThread
    std::unique_ptr<DatabaseLock> m_lock;
    std::unique_ptr<Database> m_db;
    AppServer *m_server = nullptr; // lives on m_thread
    quint16 m_port = 0;
};

} // namespace Server
