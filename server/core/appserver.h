#pragma once

#include "core/limits.h"
#include "core/request.h"
#include "core/serverstate.h"
#include "platform/net/messagewriter.h"

#include <QCborMap>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>

namespace Server {

class ConnectionPool;
class Database;
class LoginGuard;
class ReadScheduler;
class Session;
class WriteScheduler;

// A request handler writes the answer's fields into `answer`, which already holds "t" and "id"
// (see Net::MessageWriter). A throw discards what was written and answers the error's text; the
// session stays.
using RequestHandler = std::function<void(Request &request, Net::MessageWriter &answer)>;

// Handlers that run on the server's thread with the live session, for requests that need no
// database (tests, small answers): the first returns the answer's fields, the second writes them.
using SessionHandler = std::function<QCborMap(Session &session, const QCborMap &request)>;
using StreamingSessionHandler =
    std::function<void(Session &session, const QCborMap &request, Net::MessageWriter &answer)>;

// Whether a request only reads (answered on one of the read threads, many at once) or changes
// data (answered by the one writer, one at a time, all or nothing).
enum class Access { Read, Write };
using AccessOf = std::function<Access(const QCborMap &request)>;

// The application server: accepts connections (one Session each), logs users in, answers
// requests through the handlers registered by message type, keeps the auction's state and
// sends broadcasts and coded messages.
//
// Threads: sockets, sessions, the state and broadcasts live on the server's thread (see
// ServerHost); every function here is to be called there. Reads run on read threads shared
// fairly between users (ReadScheduler), password checks on threads of their own, each with a
// read connection (WAL lets them read while the writer writes); requests that change data run one
// at a time on the writer thread with the writer connection, shared fairly between users
// (WriteScheduler). A session's requests are answered in order, one at a time; each answer is sent
// as soon as it is ready, whatever other sessions wait for.
//
// Handled here: "login", "coded" (3 and 100 are accepted). A logged-in session that sends
// nothing for keepAliveTimeoutMs is closed, so that a crashed client does not keep its user
// "already logged in"; a connection without an accepted login is closed after loginTimeoutMs.
// Requests other than login need an accepted login.
class AppServer : public QObject
{
    Q_OBJECT

public:
    // `writer` is the connection that changes data; reads open their own connections to its file
    // and prepare them with `setupConnection`.
    explicit AppServer(Database &writer, ServerState state = ServerState::demoDefaults(),
                       Limits limits = {}, std::function<void(Database &)> setupConnection = {},
                       QObject *parent = nullptr);
    ~AppServer() override;

    // Port 0 picks a free port. Returns false (see errorString()) when it cannot listen.
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    // Why listen() failed, in words.
    QString errorString() const;

    // The writer connection; use it on the server's thread only before listening.
    Database &database() { return m_writer; }
    const Limits &limits() const { return m_limits; }

    // One handler per message type; a later registration replaces an earlier one.
    void addHandler(const QString &type, RequestHandler handler, AccessOf access = {});
    void addHandler(const QString &type, SessionHandler handler);
    void addStreamingHandler(const QString &type, StreamingSessionHandler handler);

    // Runs `fn` with a read connection on the calling thread (for the console).
    void withReadConnection(const std::function<void(Database &)> &fn);
    // Runs `fn` with the writer connection on the writer thread, after the write running (before
    // the users' queued writes), and waits for it; what `fn` throws is thrown here (for the
    // console).
    void withWriteConnection(const std::function<void(Database &)> &fn);

    // Every open connection, logged in or not (check Session::isLoggedIn()).
    QList<Session *> sessions() const;

    const ServerState &state() const { return m_state; }
    void setKeepAliveTimeoutMs(int ms);
    int keepAliveTimeoutMs() const { return m_limits.keepAliveTimeoutMs; }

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

    // Asks the process to stop (the console's "stop").
    void requestStop();

signals:
    void sessionClosed(Server::Session *session);
    void stopRequested();

private:
    friend class Session;
    struct Handler
    {
        RequestHandler run;
        AccessOf access;
        StreamingSessionHandler onServerThread;
    };
    struct Outcome;

    void handleNewConnection();
    // A whole message from a session: coded messages at once, the rest in the session's order.
    void handleMessage(Session &session, const QCborMap &message);
    void startRequest(Session &session, const QCborMap &message);
    void answerOnServerThread(Session &session, const Handler &handler, const QCborMap &message);
    void startLogin(Session &session, const QCborMap &message);
    void queueLoginCheck(Session &session, const QCborMap &message);
    void startLoginChecks();
    void runLogin(Session &session, const QCborMap &message);
    // Kept in the database, so that the login guard knows the address after a restart; `then`
    // runs on the server's thread once it is stored (the login is answered after it, so that a
    // stop right after the answer does not lose it).
    void rememberLoginAddress(const QString &loginName, const QString &address,
                              const std::function<void()> &then);
    void finishLogin(Session &session, const QCborMap &message, const struct LoginCheck &check);
    void finish(Session *session, const std::shared_ptr<Outcome> &outcome);
    void expireIdleSessions();
    void forgetSession(Session *session);
    // The largest message a session may send in its current state (inflated).
    qint64 messageLimit(const Session &session, const QString &type) const;

    Database &m_writer;
    ServerState m_state;
    Limits m_limits;
    QTcpServer m_tcpServer;
    QTimer m_expiryTimer;
    QTimer m_trimTimer;
    std::unique_ptr<ConnectionPool> m_readConnections;
    std::unique_ptr<LoginGuard> m_loginGuard;
    // Logins admitted and waiting for a password check, and the checks running.
    struct PendingLogin
    {
        QPointer<Session> session;
        QCborMap message;
        QString address;
        bool knownAddress = false; // the name logged in from there before: checked first
    };
    QQueue<PendingLogin> m_pendingLoginChecks;
    int m_loginChecksRunning = 0;
    std::unique_ptr<ReadScheduler> m_readScheduler;
    std::unique_ptr<WriteScheduler> m_writes;
    // Password checks, slow on purpose, on threads of their own: they never wait for a read
    // thread, nor a read for them.
    QThreadPool m_loginCheckThreads;
    qint64 m_nextSessionNumber = 1;
    QList<Session *> m_sessions;
    QHash<QString, Handler> m_handlers;
};

} // namespace Server
