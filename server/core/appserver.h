#pragma once

#include "core/serverstate.h"
#include "platform/net/messagewriter.h"

#include <QCborMap>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <functional>

namespace Server {

class Database;
class Session;

// A request handler gets the session and the request (with "t", "id" and the request's own
// fields) and returns the fields of its answer ("t" and "id" are added). It throws ServerError
// (or any std::exception) for an error answer: the client receives the text, the session stays.
using RequestHandler = std::function<QCborMap(Session &session, const QCborMap &request)>;
// For large answers: writes the answer's fields straight into `answer`, which already holds "t"
// and "id" (see Net::MessageWriter). A throw discards what was written and answers the error.
using StreamingHandler =
    std::function<void(Session &session, const QCborMap &request, Net::MessageWriter &answer)>;

// The application server: accepts connections (one Session each), logs users in, answers
// requests through the handlers registered by message type, keeps the auction's state and
// sends broadcasts and coded messages. Runs on one thread (see ServerHost); every function here
// is to be called on that thread.
//
// Handled here: "login", "coded" (3 and 100 are accepted; any message keeps a session alive).
// A logged-in session that sends nothing for keepAliveTimeoutMs() is closed, so that a crashed
// client does not keep its user "already logged in". Requests other than login need an accepted
// login.
class AppServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultKeepAliveTimeoutMs = 30000;
    // A connection without an accepted login sends no keep-alive (the client sends it only while
    // logged in): it may sit in the login dialog for a while before it is closed.
    static constexpr int LoginTimeoutMs = 15 * 60 * 1000;

    explicit AppServer(Database &db, ServerState state = ServerState::demoDefaults(),
                       QObject *parent = nullptr);
    ~AppServer() override;

    // Port 0 picks a free port. Returns false (see errorString()) when it cannot listen.
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    QString errorString() const;

    Database &database() { return m_db; }

    // One handler per message type; a later registration replaces an earlier one.
    void addHandler(const QString &type, RequestHandler handler);
    void addStreamingHandler(const QString &type, StreamingHandler handler);

    // Every open connection, logged in or not (check Session::isLoggedIn()).
    QList<Session *> sessions() const;

    const ServerState &state() const { return m_state; }
    void setKeepAliveTimeoutMs(int ms);
    int keepAliveTimeoutMs() const { return m_keepAliveTimeoutMs; }

    // Sends a server broadcast text to every logged-in session.
    void broadcast(const QString &text);
    // Each of these stores the value and broadcasts it: "APPMODE;n", "NEXTMATCH;dd/mm/yyyy
    // hh:mm:ss", "CATALOG;dd/mm/yyyy" and "NEXTCATALOG;dd/mm/yyyy".
    void setAuctionState(int state);
    void setNextMatch(Rtl::DateTime time);
    void setCatalogDates(Rtl::DateTime catalogDate, Rtl::DateTime nextCatalogDate);
    // Stored for later logins only.
    void setTradePeriodMinutes(int minutes);
    void setHelpdeskText(const QString &text);
    void setSystemActive(bool active);
    // Coded message 2 ("T" or "F", then both amounts in cents, ";" between) to every session of
    // the user with this login name; returns how many sessions it reached.
    int sendBuyerLimit(const QString &loginName, bool exceeded, qint64 firstCents,
                       qint64 secondCents);

signals:
    void sessionClosed(Server::Session *session);

private:
    friend class Session;
    void handleNewConnection();
    void handleMessage(Session &session, const QCborMap &message);
    void handleLogin(Session &session, const QCborMap &message);
    void handleRequest(Session &session, const QCborMap &message);
    void expireIdleSessions();
    void forgetSession(Session *session);

    Database &m_db;
    ServerState m_state;
    QTcpServer m_tcpServer;
    QTimer m_expiryTimer;
    int m_keepAliveTimeoutMs = DefaultKeepAliveTimeoutMs;
    qint64 m_nextSessionNumber = 1;
    QList<Session *> m_sessions;
    QHash<QString, RequestHandler> m_handlers;
    QHash<QString, StreamingHandler> m_streamingHandlers;
};

} // namespace Server
