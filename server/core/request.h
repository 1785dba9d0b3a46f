#pragma once

#include "core/limits.h"
#include "core/serverstate.h"
#include "core/session.h"

#include <QCborMap>

#include <functional>
#include <memory>
#include <vector>

namespace Server {

class AppServer;
class Database;

// One request as a handler sees it on the worker thread that answers it: the session as it was
// when the request started, the message, a database connection of the request's own (a read
// connection, or the writer's for a request that changes data), and what to do on the server's
// thread once the answer has gone out (register a filter, send provider broadcasts).
class Request
{
public:
    using AfterAnswer = std::function<void(AppServer &server, Session &session)>;

    Request(SessionInfo session, QCborMap message, ServerState state, const Limits &limits,
            Database &db);

    const SessionInfo &session() const { return m_session; }
    const QCborMap &message() const { return m_message; }
    const ServerState &state() const { return m_state; }
    const Limits &limits() const { return m_limits; }
    Database &db() const { return m_db; }

    void afterAnswer(AfterAnswer step) { m_after.push_back(std::move(step)); }
    const std::vector<AfterAnswer> &afterSteps() const { return m_after; }

private:
    SessionInfo m_session;
    QCborMap m_message;
    ServerState m_state;
    const Limits &m_limits;
    Database &m_db;
    std::vector<AfterAnswer> m_after;
};

} // namespace Server
