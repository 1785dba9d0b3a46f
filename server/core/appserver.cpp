/*
 * Accepts TCP connections as sessions, screens their messages, and answers each request on the
 * server's thread or as a job on a read or write scheduler with its own database connection.
 * handleMessage rejects unknown or id-less requests before the session queues them. startRequest
 * then picks the path, and job results come back through queued calls to finish, which sends the
 * frame, runs the after-answer steps and ends the request. Logins pass the login guard and wait in
 * a queue whose password checks run on a capped thread pool. A new login address may be stored
 * through the write scheduler before finishLogin answers. Shared state such as auction mode and
 * catalog dates is kept here and broadcast to logged-in sessions.
 */
#include "core/appserver.h"

#include "core/connectionpool.h"
#include "core/database.h"
#include "core/links.h"
#include "core/loginaddresses.h"
#include "core/loginguard.h"
#include "core/passwordhash.h"
#include "core/readscheduler.h"
#include "core/servererror.h"
#include "core/session.h"
#include "core/sessionbound.h"
#include "core/statementcache.h"
#include "core/writescheduler.h"
#include "platform/net/frame.h"
#include "platform/net/messages.h"
#include "platform/net/values.h"

#include <QCborValue>
#include <QDateTime>
#include <QPointer>
#include <QSemaphore>
#include <QTcpSocket>

#include <atomic>
#include <exception>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Server {

namespace {

// Sent to the client as LoginResult, so the order fixes the numbers: LoginOk is 0 and GeneralError
// is 6.
enum LoginResult {
    LoginOk = 0,
    UnknownUser,
    WrongPassword,
    UserBlocked,
    AlreadyLoggedIn,
    SystemInactive,
    GeneralError
};

// Only an unknown name or a wrong password counts as a failed attempt. Blocked users, double
// logins, an inactive system, errors and any other code (such as the wait result) are reported as
// not checked.
LoginGuard::Outcome outcomeOf(int result)
{
    switch (result) {
    case LoginOk:
        return LoginGuard::Outcome::Succeeded;
    case UnknownUser:
    case WrongPassword:
        return LoginGuard::Outcome::Failed;
    default:
        return LoginGuard::Outcome::NotChecked;
    }
}

// Day, month and four-digit year separated by slashes, with no time part.
QString broadcastDate(Rtl::DateTime value)
{
    return value.date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString broadcastDateTime(Rtl::DateTime value)
{
    return value.toQDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Text from a client as it may appear in the log: short, and without line breaks or other
// control characters that could forge log lines.
QByteArray loggable(const QString &text, int max = 40)
{
    // The text is cut first, so the result has at most max characters; the UTF-8 bytes can be
    // more.
    QString out = text.left(max);
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    return out.toUtf8();
}

// An answer carrying only the request's id and an error field, ready to send as one frame.
QByteArray errorFrame(qint64 id, const QString &text)
{
    Net::MessageWriter error(Net::Msg::Answer, id);
    error.add(Net::Key::Error, text);
    return Net::encodeFrame(error.finish());
}

// Sends the parts of a large answer as the read thread cuts them: deflated there, written on the
// server's thread. A part that finds the connection gone stops the answer (the handler's next
// part throws), so nothing more is made for nobody.
Net::MessageWriter::PartSink partSender(QObject *server, const QPointer<Session> &session,
                                        const std::shared_ptr<std::atomic<bool>> &cancelled)
{
    // Runs on the read thread. The flag is checked before encoding, so a cancelled answer stops by
    // throwing inside the handler. The queued call holds its own copy of the encoded frame. When
    // the session is gone or closing, that frame is dropped and the flag is set, so the next part
    // throws.
    return [server, session, cancelled](QByteArray &&cbor) {
        if (cancelled->load())
            throw ServerError(QStringLiteral("Verbinding gesloten"));
        QMetaObject::invokeMethod(
            server,
            [session, cancelled, frame = Net::encodeFrame(cbor)] {
                if (session && !session->isClosing())
                    session->sendFrame(frame);
                if (!session || session->isClosing())
                    cancelled->store(true);
            },
            Qt::QueuedConnection);
    };
}

// Text for a failed listen, read through errorString. Any error not listed shows its numeric code.
QString socketErrorText(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("de poort is al in gebruik (draait er al een server?)");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("geen toestemming voor deze poort");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("dit adres hoort niet bij deze computer");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QStringLiteral("dit soort adres wordt hier niet ondersteund");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("het systeem heeft geen sockets meer vrij");
    default:
        return QStringLiteral("netwerkfout %1").arg(int(error));
    }
}

} // namespace

// What the login's database work found; completed on the server's thread.
struct LoginCheck
{
    // A default LoginCheck reports a general error, which runLogin relies on when the database
    // work throws.
    int result = GeneralError;
    qint64 id = 0;
    QString name;
    QString initials;
    int level = 0;
    int kind = 0;
    bool multiLogin = false;
    QSet<qint64> users;
    qint64 retryAfterMs = 0; // held by the login limits
};

namespace {

bool hasColumn(Database &db, const QString &table, const QString &column)
{
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 "
                                             "COLLATE NOCASE"));
    st.bindText(1, table);
    st.bindText(2, column);
    return st.step();
}

// A stored hash for names that do not exist: checking against it costs what a real check costs,
// so the answer's time does not tell which login names exist.
const QString &unknownUserHash()
{
    // Hashed once on first use; a function-local static is initialised once even if login threads
    // race. It uses the default iteration count, so verifying against it costs the same as a real
    // user's hash.
    static const QString hash = hashPassword(QStringLiteral("-"), DefaultPasswordIterations);
    return hash;
}

// Runs on a login-check thread with a leased read connection. Columns by index: 0 id, 1 hash, 2
// name, 3 initials, 4 level, 5 account type, 6 active, 7 vervallen, 8 status, 9 multilogin or the
// constant 0. The schema check for usrmultilogin runs again on every login.
LoginCheck checkLogin(Database &db, const QString &user, const QString &password)
{
    LoginCheck check;
    // BINARY: user codes are case-sensitive whatever collation the column declares.
    // usrmultilogin is optional: without it nobody may log in twice.
    Statement st = db.prepare(
        QStringLiteral("SELECT usrid, usrpasswordhash, usrname, usrinitials, usrLevel, "
                       "usraccounttype, usrActive, usrVervallen, usrstatus, %1 "
                       "FROM TBLUSERS WHERE usrloginname = ?1 COLLATE BINARY")
            .arg(hasColumn(db, QStringLiteral("TBLUSERS"), QStringLiteral("usrmultilogin"))
                     ? QStringLiteral("usrmultilogin")
                     : QStringLiteral("0")));
    st.bindText(1, user);
    // The password is verified even when no row is found, so both cases take a hash check.
    const bool found = st.step();
    // A password is compared byte for byte; a NUL would vanish in the key padding of the hash.
    const bool passwordMatches =
        verifyPassword(password, found ? st.columnText(1) : unknownUserHash()) &&
        !password.contains(QChar(0));
    // The order decides the result: a blocked user who gives a wrong password gets WrongPassword,
    // not UserBlocked.
    if (!found) {
        check.result = UnknownUser;
    } else if (!passwordMatches) {
        check.result = WrongPassword;
    } else if (st.columnInteger(8) == 1 || (!st.isNull(6) && st.columnInteger(6) == 0) ||
               st.columnInteger(7) == 1) {
        // Blocked when usrstatus is 1, usrVervallen is 1, or usrActive is present and 0; a NULL
        // usrActive counts as active.
        check.result = UserBlocked;
    } else {
        // Only a successful login fills the user fields; every other result leaves them zero or
        // empty.
        check.result = LoginOk;
        check.id = st.columnInteger(0);
        check.name = st.columnText(2);
        check.initials = st.columnText(3);
        check.level = int(st.columnInteger(4));
        check.kind = int(st.columnInteger(5));
        check.multiLogin = st.columnInteger(9) != 0;
        check.users = actingUsers(db.handle(), check.id);
    }
    return check;
}

} // namespace

// Filled by a request job on a worker thread and read on the server's thread in finish. It is
// shared through a shared_ptr, so it lives until both sides are done.
struct AppServer::Outcome
{
    QByteArray frame;
    QString type;
    QString error;
    std::vector<Request::AfterAnswer> after;
    std::optional<QSet<qint64>> users; // the session's users as the request read them
};

// The read pool opens the writer's database file. A readThreads of zero or less falls back to the
// machine's ideal thread count.
AppServer::AppServer(Database &writer, ServerState state, Limits limits,
                     std::function<void(Database &)> setupConnection, QObject *parent)
    : QObject(parent)
    , m_writer(writer)
    , m_state(std::move(state))
    , m_limits(limits)
    , m_readConnections(
          std::make_unique<ConnectionPool>(writer.fileName(), std::move(setupConnection)))
    , m_loginGuard(std::make_unique<LoginGuard>(m_limits))
    , m_readScheduler(std::make_unique<ReadScheduler>(
          m_limits.readThreads > 0 ? m_limits.readThreads : QThread::idealThreadCount()))
    , m_writes(std::make_unique<WriteScheduler>())
{
    // At least one login check can run even when the limit is zero or negative.
    m_loginCheckThreads.setMaxThreadCount(std::max(1, m_limits.loginChecksAtOnce));
    m_loginCheckThreads.setObjectName(QStringLiteral("appserver-login"));
    connect(&m_tcpServer, &QTcpServer::newConnection, this, &AppServer::handleNewConnection);
    connect(&m_expiryTimer, &QTimer::timeout, this, &AppServer::expireIdleSessions);
    // The allocator keeps what a closed session's buffers and answers freed (in each thread's
    // arena) unless asked to hand it back.
    m_trimTimer.setSingleShot(true);
    m_trimTimer.setInterval(1000);
    connect(&m_trimTimer, &QTimer::timeout, this, [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
    // Sets the expiry timer's interval from the limits before the timer starts.
    setKeepAliveTimeoutMs(m_limits.keepAliveTimeoutMs);
    m_expiryTimer.start();
    // Failing to read stored login addresses is only logged; the server starts with a guard that
    // knows no addresses.
    try {
        createLoginAddressTable(m_writer);
        for (const auto &[name, address] : readLoginAddresses(m_writer))
            m_loginGuard->remember(name, address);
    } catch (const std::exception &e) {
        qWarning("de adressen van eerdere aanmeldingen zijn niet te lezen: %s", e.what());
    }
}

AppServer::~AppServer()
{
    // Listening stops first so no new session arrives. The schedulers and login threads are
    // stopped or awaited before the sessions go, because their jobs capture this. Each session is
    // disconnected from the server, so it calls nothing back while the children are destroyed.
    m_tcpServer.close();
    // Answers still being made are dropped: their sessions go with us.
    m_readScheduler->stop();
    m_writes->stop();
    m_loginCheckThreads.waitForDone();
    // Sessions are children; they go with us, without calling back.
    for (Session *s : std::as_const(m_sessions))
        s->disconnect(this);
    m_sessions.clear();
}

bool AppServer::listen(const QHostAddress &address, quint16 port)
{
    // On false, errorString gives the reason.
    return m_tcpServer.listen(address, port);
}

quint16 AppServer::port() const
{
    return m_tcpServer.serverPort();
}

QString AppServer::errorString() const
{
    return socketErrorText(m_tcpServer.serverError());
}

void AppServer::addHandler(const QString &type, RequestHandler handler, AccessOf access)
{
    // A worker-thread handler; onServerThread stays empty, so startRequest schedules it as a read
    // or write job.
    m_handlers.insert(type, Handler{std::move(handler), std::move(access), {}});
}

void AppServer::addHandler(const QString &type, SessionHandler handler)
{
    // Runs on the server thread. Every field of the handler's map is copied into the answer except
    // type and id, which the writer already carries.
    addStreamingHandler(
        type, [handler](Session &session, const QCborMap &request, Net::MessageWriter &answer) {
            const QCborMap fields = handler(session, request);
            for (auto f = fields.constBegin(); f != fields.constEnd(); ++f) {
                const QString key = f.key().toString();
                if (key != Net::Key::Type && key != Net::Key::Id)
                    answer.add(key, f.value());
            }
        });
}

void AppServer::addStreamingHandler(const QString &type, StreamingSessionHandler handler)
{
    // Only onServerThread is set, so startRequest answers this type directly, without a database
    // job or access choice.
    m_handlers.insert(type, Handler{{}, {}, std::move(handler)});
}

void AppServer::answerOnServerThread(Session &session, const Handler &handler,
                                     const QCborMap &message)
{
    // Whatever the handler does, the session gets exactly one frame and its request is finished.
    // Standard exceptions are logged and their text is sent back; anything else gets a generic
    // internal-error text.
    const qint64 id = message.value(Net::Key::Id).toInteger();
    QByteArray frame;
    try {
        Net::MessageWriter answer(Net::Msg::Answer, id);
        handler.onServerThread(session, message, answer);
        frame = Net::encodeFrame(answer.finish());
    } catch (const std::exception &e) {
        qInfo("sessie %lld: %s geweigerd: %s", session.number(),
              loggable(message.value(Net::Key::Type).toString()).constData(),
              loggable(QString::fromUtf8(e.what()), 200).constData());
        frame = errorFrame(id, QString::fromUtf8(e.what()));
    } catch (...) {
        frame = errorFrame(id, QStringLiteral("Interne fout van de server"));
    }
    session.sendFrame(frame);
    session.finishRequest();
}

void AppServer::withReadConnection(const std::function<void(Database &)> &fn)
{
    // The lease is held only while fn runs.
    ConnectionPool::Lease db = m_readConnections->acquire();
    fn(*db);
}

void AppServer::withWriteConnection(const std::function<void(Database &)> &fn)
{
    // Runs fn on the writer's connection under the write scheduler, with user 0, and blocks the
    // calling thread on the semaphore until the job has run. The by-reference captures stay valid
    // because of that wait.
    std::exception_ptr failure;
    QSemaphore done;
    m_writes->start(0, [&] {
        try {
            fn(m_writer);
        } catch (...) {
            failure = std::current_exception(); // thrown again on the calling thread
        }
        done.release();
    });
    done.acquire();
    if (failure)
        std::rethrow_exception(failure);
}

QList<Session *> AppServer::sessions() const
{
    // Closing sessions stay in m_sessions until forgetSession and are left out here.
    QList<Session *> open;
    for (Session *s : m_sessions) {
        if (!s->isClosing())
            open.append(s);
    }
    return open;
}

void AppServer::setKeepAliveTimeoutMs(int ms)
{
    m_limits.keepAliveTimeoutMs = ms;
    // A fifth of the shortest timeout, clamped to 20..1000 ms. With keep-alive 30000, frame 2000
    // and login 60000 it is 400 ms; a frame limit of 50 gives 10, raised to 20.
    const int shortest = std::min({ms, m_limits.frameMs, m_limits.loginTimeoutMs});
    m_expiryTimer.setInterval(std::clamp(shortest / 5, 20, 1000));
}

void AppServer::requestStop()
{
    emit stopRequested();
}

void AppServer::handleNewConnection()
{
    // Drains every pending connection in one call. Session numbers rise by one per connection, and
    // parenting to this deletes the sessions with the server.
    while (QTcpSocket *socket = m_tcpServer.nextPendingConnection()) {
        // Small messages go out at once instead of waiting for the peer's acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto *session = new Session(socket, *this, m_nextSessionNumber++);
        session->setParent(this);
        m_sessions.append(session);
        qInfo("sessie %lld: verbinding van %s", session->number(), qPrintable(session->peer()));
    }
}

void AppServer::forgetSession(Session *session)
{
    // removeOne is true only the first time, so a repeated call for the same session does nothing.
    if (m_sessions.removeOne(session)) {
        qInfo("sessie %lld: gesloten", session->number());
        m_readScheduler->forget(session->number());
        // A login of the closed connection still waiting for a password check goes unchecked.
        m_pendingLoginChecks.removeIf([&](const PendingLogin &pending) {
            // Entries for this session and entries whose session pointer has already gone null are
            // dropped. Each is reported to the guard as not checked, so the guard hears about
            // every admitted login.
            if (pending.session && pending.session != session)
                return false;
            const QString user = pending.message.value(Net::Key::User).toString();
            qInfo("sessie %lld: aanmelding '%s' vervalt, de verbinding is gesloten",
                  session->number(), loggable(user).constData());
            m_loginGuard->finished(user, pending.address, LoginGuard::Outcome::NotChecked);
            return true;
        });
        // Starting only when idle means several closes within a second lead to one trim.
        if (!m_trimTimer.isActive())
            m_trimTimer.start();
        emit sessionClosed(session);
    }
}

void AppServer::expireIdleSessions()
{
    // Loops over a copy, so sessions leaving m_sessions during the loop do not disturb it. An
    // unfinished frame is checked even for a busy session. Logged-in sessions use the keep-alive
    // limit, and the others the login limit, logged in seconds.
    for (Session *s : sessions()) {
        if (s->partialFrameMs() > m_limits.frameMs) {
            qWarning("sessie %lld: bericht niet binnen %d ms compleet, verbinding gesloten",
                     s->number(), m_limits.frameMs);
            s->abort();
        } else if (s->m_busy) {
            continue; // waiting for us, not for the client
        } else if (s->isLoggedIn() && s->idleMs() > m_limits.keepAliveTimeoutMs) {
            qInfo("sessie %lld: %d ms niets ontvangen, gesloten", s->number(),
                  m_limits.keepAliveTimeoutMs);
            s->abort();
        } else if (!s->isLoggedIn() && s->idleMs() > m_limits.loginTimeoutMs) {
            qInfo("sessie %lld: niet aangemeld binnen %d s, gesloten", s->number(),
                  m_limits.loginTimeoutMs / 1000);
            s->abort();
        }
    }
}

qint64 AppServer::messageLimit(const Session &session, const QString &type) const
{
    // Before login every message gets the small login limit; afterwards Apply gets applyBytes and
    // everything else requestBytes.
    if (!session.isLoggedIn())
        return m_limits.loginMessageBytes;
    return type == Net::Msg::Apply ? m_limits.applyBytes : m_limits.requestBytes;
}

void AppServer::handleMessage(Session &session, const QCborMap &message)
{
    const QString type = message.value(Net::Key::Type).toString();
    // Coded messages are never queued; keep-alives pass silently and other codes are only logged.
    if (type == Net::Msg::Coded) {
        const qint64 code = message.value(Net::Key::Code).toInteger(-1);
        if (code != Net::Code::KeepAlive)
            qInfo("sessie %lld: gecodeerd bericht %lld", session.number(), code);
        return;
    }
    // Login needs neither a registered handler nor an id. Any other unknown type, or an id that is
    // not an integer, closes the connection.
    if (type != Net::Msg::Login && !m_handlers.contains(type)) {
        qWarning("sessie %lld: onbekend bericht '%s', verbinding gesloten", session.number(),
                 loggable(type).constData());
        session.abort();
        return;
    }
    if (type != Net::Msg::Login && !message.value(Net::Key::Id).isInteger()) {
        qWarning("sessie %lld: verzoek zonder id, verbinding gesloten", session.number());
        session.abort();
        return;
    }
    session.enqueue(message);
}

void AppServer::startRequest(Session &session, const QCborMap &message)
{
    if (message.value(Net::Key::Type).toString() == Net::Msg::Login) {
        startLogin(session, message);
        return;
    }
    const qint64 id = message.value(Net::Key::Id).toInteger();
    const QString type = message.value(Net::Key::Type).toString();
    // A request before login gets an error answer and ends at once.
    if (!session.isLoggedIn()) {
        session.sendFrame(errorFrame(id, QStringLiteral("Niet aangemeld")));
        session.finishRequest();
        return;
    }
    const Handler handler = m_handlers.value(type);
    if (handler.onServerThread) {
        answerOnServerThread(session, handler, message);
        return;
    }
    // A handler without an access function is treated as a read.
    const Access access = handler.access ? handler.access(message) : Access::Read;
    auto outcome = std::make_shared<Outcome>();
    outcome->type = type;
    // The QPointer becomes null if the session is deleted while the job runs. Session info and
    // server state are copied, so the worker never reads the session or m_state.
    const QPointer<Session> guard(&session);
    const SessionInfo info = session.info();
    const ServerState state = m_state;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto job = [this, guard, outcome, info, state, handler, message, id, access, cancelled] {
        auto answer = [&](Database &db) {
            // The links are read again for every request: one indexed read, and a link made
            // inactive ends the acting for that end buyer at once.
            SessionInfo current = info;
            current.users = actingUsers(db.handle(), info.userId);
            outcome->users = current.users;
            Request request(current, message, state, m_limits, db);
            Net::MessageWriter writer(Net::Msg::Answer, id);
            // Large row sets go out in parts through partSender while the handler runs, before the
            // final frame.
            writer.sendRowsInParts(Net::AnswerPartBytes, partSender(this, guard, cancelled));
            handler.run(request, writer);
            outcome->frame = Net::encodeFrame(writer.finish());
            outcome->after = request.afterSteps();
        };
        try {
            // Writes use the single writer connection with a statement cache for the job's length;
            // reads lease a pooled connection.
            if (access == Access::Write) {
                StatementCache statements(m_writer.handle());
                answer(m_writer);
            } else {
                ConnectionPool::Lease db = m_readConnections->acquire();
                answer(*db);
            }
        } catch (const std::exception &e) {
            outcome->error = QString::fromUtf8(e.what());
        } catch (...) {
            outcome->error = QStringLiteral("Interne fout van de server");
        }
        // A failed request sends only an error frame and runs no after-answer steps. Parts already
        // sent stay sent.
        if (!outcome->error.isEmpty()) {
            outcome->frame = errorFrame(id, outcome->error);
            outcome->after.clear();
        }
        // Hands the outcome back to the server's thread; finish gets null if the session was
        // deleted.
        QMetaObject::invokeMethod(
            this, [this, guard, outcome] { finish(guard.data(), outcome); }, Qt::QueuedConnection);
    };
    // Writes are keyed by user id (0 for the server's own writes); reads by session number and
    // user id.
    if (access == Access::Write)
        m_writes->start(info.userId, job);
    else
        m_readScheduler->start(info.number, info.userId, job);
}

void AppServer::finish(Session *session, const std::shared_ptr<Outcome> &outcome)
{
    // A gone or closing session gets nothing, not even finishRequest.
    if (!session || session->isClosing())
        return;
    // The broadcasts that follow go by the links as this request found them.
    if (outcome->users && session->isLoggedIn())
        session->m_info.users = *outcome->users;
    // Runs after the users update, so the after-answer steps see the links the request read.
    if (!outcome->error.isEmpty())
        qInfo("sessie %lld: %s geweigerd: %s", session->number(),
              loggable(outcome->type).constData(), loggable(outcome->error, 200).constData());
    session->sendFrame(outcome->frame);
    // A step that throws is logged and the later steps still run; finishRequest follows them all.
    for (const Request::AfterAnswer &step : outcome->after) {
        try {
            step(*this, *session);
        } catch (const std::exception &e) {
            qWarning("sessie %lld: na het antwoord: %s", session->number(), e.what());
        }
    }
    session->finishRequest();
}

void AppServer::startLogin(Session &session, const QCborMap &message)
{
    // With the system inactive the answer is immediate and the guard is not consulted.
    if (!m_state.systemActive) {
        LoginCheck inactive;
        inactive.result = SystemInactive;
        finishLogin(session, message, inactive);
        return;
    }
    const QString user = message.value(Net::Key::User).toString();
    const QString address = session.peerAddress();
    const LoginGuard::Admission admission = m_loginGuard->admit(user, address);
    if (admission.check) {
        queueLoginCheck(session, message);
        return;
    }
    // Told at once, so that nothing waits unanswered and the client can say how long.
    qWarning("sessie %lld: aanmelding '%s' van %s aangehouden (te veel pogingen): opnieuw over "
             "%lld ms",
             session.number(), loggable(user).constData(), qPrintable(address),
             admission.retryAfterMs);
    // retryAfterMs is at least 1, so a held login never tells the client to retry after zero.
    LoginCheck held;
    held.result = Net::Login::LoginWait;
    held.retryAfterMs = std::max<qint64>(1, admission.retryAfterMs);
    finishLogin(session, message, held);
}

void AppServer::queueLoginCheck(Session &session, const QCborMap &message)
{
    const QString address = session.peerAddress();
    const bool known = m_loginGuard->knows(message.value(Net::Key::User).toString(), address);
    // A login from a known address goes in front of the first unknown-address entry. Known logins
    // thus pass unknown ones but keep their own order, and unknown ones join the end.
    const auto firstUnknown =
        known ? std::find_if(m_pendingLoginChecks.begin(), m_pendingLoginChecks.end(),
                             [](const PendingLogin &p) { return !p.knownAddress; })
              : m_pendingLoginChecks.end();
    m_pendingLoginChecks.insert(firstUnknown,
                                {QPointer<Session>(&session), message, address, known});
    startLoginChecks();
}

void AppServer::startLoginChecks()
{
    // Starts checks until the concurrency limit (at least one) is reached. Entries whose session
    // is gone or closing are reported not checked and do not use a slot.
    while (m_loginChecksRunning < std::max(1, m_limits.loginChecksAtOnce) &&
           !m_pendingLoginChecks.isEmpty()) {
        const PendingLogin next = m_pendingLoginChecks.dequeue();
        if (next.session && !next.session->isClosing())
            runLogin(*next.session, next.message);
        else
            m_loginGuard->finished(next.message.value(Net::Key::User).toString(), next.address,
                                   LoginGuard::Outcome::NotChecked);
    }
}

void AppServer::runLogin(Session &session, const QCborMap &message)
{
    // Incremented here and decremented in the queued callback, both on the server's thread, so a
    // plain counter is enough.
    ++m_loginChecksRunning;
    const QPointer<Session> guard(&session);
    const QString address = session.peerAddress();
    auto job = [this, guard, message, address] {
        const QString user = message.value(Net::Key::User).toString();
        LoginCheck check;
        try {
            ConnectionPool::Lease db = m_readConnections->acquire();
            // Any standard exception becomes a default check, which is GeneralError and counts as
            // not checked.
            check = checkLogin(*db, user, message.value(Net::Key::Password).toString());
        } catch (const std::exception &e) {
            qWarning("aanmelden mislukt: %s", e.what());
            check = LoginCheck{};
        }
        QMetaObject::invokeMethod(
            this,
            [this, guard, message, check, user, address] {
                --m_loginChecksRunning;
                // Whether the address is new is decided before the guard hears the outcome.
                const bool newAddress =
                    check.result == LoginOk && !m_loginGuard->knows(user, address);
                m_loginGuard->finished(user, address, outcomeOf(check.result));
                // The next queued check starts before this login is answered.
                startLoginChecks();
                const auto answer = [this, guard, message, check] {
                    if (guard && !guard->isClosing())
                        finishLogin(*guard, message, check);
                };
                // For a new address, the answer waits until the address has been written or its
                // write has failed.
                if (newAddress)
                    rememberLoginAddress(user, address, answer);
                else
                    answer();
            },
            Qt::QueuedConnection);
    };
    m_loginCheckThreads.start(job);
}

void AppServer::rememberLoginAddress(const QString &loginName, const QString &address,
                                     const std::function<void()> &then)
{
    // The server's own write, in the console's turn.
    m_writes->start(0, [this, loginName, address, then] {
        try {
            storeLoginAddress(m_writer, loginName, address);
        } catch (const std::exception &e) {
            qWarning("adres van aanmelding '%s' niet bewaard: %s", loggable(loginName).constData(),
                     e.what());
        }
        QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
    });
}

void AppServer::finishLogin(Session &session, const QCborMap &message, const LoginCheck &found)
{
    const QString user = message.value(Net::Key::User).toString();
    LoginCheck check = found;
    // Without multilogin, another session of the same user that the client has been heard from
    // within the keep-alive limit refuses this login. A silent, stale session does not block it.
    if (check.result == LoginOk && !check.multiLogin) {
        const auto live = sessions();
        const bool elsewhere = std::any_of(live.begin(), live.end(), [&](Session *s) {
            return s != &session && s->userId() == check.id &&
                   s->idleMs() <= m_limits.keepAliveTimeoutMs;
        });
        if (elsewhere)
            check.result = AlreadyLoggedIn;
    }
    // sessionBoundReached can refuse a login that passed the checks above, also with
    // AlreadyLoggedIn.
    if (check.result == LoginOk && sessionBoundReached(sessions(), session, check.id, m_limits))
        check.result = AlreadyLoggedIn;
    if (check.result == LoginOk) {
        session.setUser(check.id, user, check.level, check.kind, check.users);
    } else {
        // A refused login ends whatever login the connection had before.
        session.clearUser();
        // Only the result and retry time survive a refusal, so the parameters below carry no user
        // data.
        const int result = check.result;
        const qint64 retryAfterMs = check.retryAfterMs;
        check = LoginCheck{};
        check.result = result;
        check.retryAfterMs = retryAfterMs;
    }
    qInfo("sessie %lld: aanmelding '%s' (%s %s): resultaat %d", session.number(),
          loggable(user).constData(), loggable(message.value(Net::Key::App).toString()).constData(),
          loggable(message.value(Net::Key::Version).toString(), 20).constData(), check.result);

    // Every parameter, also for a refused login: the client reads the first ones before the result.
    QCborMap params;
    params.insert(QLatin1String("VerhandelPeriode"), m_state.tradePeriodMinutes);
    params.insert(QLatin1String("NextMatch"), Net::dateTimeValue(m_state.nextMatch));
    params.insert(QLatin1String("ServerTime"), Net::dateTimeValue(Rtl::DateTime::now()));
    params.insert(QLatin1String("LoginResult"), check.result);
    params.insert(QLatin1String("UserType"), check.kind);
    params.insert(QLatin1String("CatalogDate"), Net::dateTimeValue(m_state.catalogDate));
    params.insert(QLatin1String("ServerMode"), m_state.auctionState);
    params.insert(QLatin1String("NextCatalogDate"), Net::dateTimeValue(m_state.nextCatalogDate));
    params.insert(QLatin1String("TelNrXBQ"), m_state.helpdeskText);
    params.insert(QLatin1String("UserID"), check.id);
    params.insert(QLatin1String("UserName"), check.name);
    params.insert(QLatin1String("UserInitials"), check.initials);
    params.insert(QLatin1String("UserLevel"), check.level);
    // The retry time is sent only with the wait result.
    if (check.result == Net::Login::LoginWait)
        params.insert(Net::Login::RetryAfterMs, check.retryAfterMs);
    QCborMap answer;
    answer.insert(Net::Key::Type, Net::Msg::LoginAnswer);
    answer.insert(Net::Key::Verified, check.result == LoginOk);
    answer.insert(Net::Key::Params, params);
    session.send(answer);
    session.finishRequest();
}

void AppServer::broadcast(const QString &text)
{
    // Only open, logged-in sessions get broadcasts.
    for (Session *s : sessions()) {
        if (s->isLoggedIn())
            s->sendBroadcast(text);
    }
}

void AppServer::setAuctionState(int state)
{
    // Values outside 0..3 throw before anything changes.
    if (state < 0 || state > 3)
        throw ServerError(QStringLiteral("Status %1 bestaat niet (0 tot 3)").arg(state));
    m_state.auctionState = state;
    broadcast(QStringLiteral("APPMODE;%1").arg(state));
}

void AppServer::setNextMatch(Rtl::DateTime time)
{
    m_state.nextMatch = time;
    // Date with time, while the catalog broadcasts carry the date only.
    broadcast(QStringLiteral("NEXTMATCH;%1").arg(broadcastDateTime(time)));
}

void AppServer::setCatalogDates(Rtl::DateTime catalogDate, Rtl::DateTime nextCatalogDate)
{
    m_state.catalogDate = catalogDate;
    m_state.nextCatalogDate = nextCatalogDate;
    // Two broadcasts, the current catalog date first.
    broadcast(QStringLiteral("CATALOG;%1").arg(broadcastDate(catalogDate)));
    broadcast(QStringLiteral("NEXTCATALOG;%1").arg(broadcastDate(nextCatalogDate)));
}

void AppServer::setTradePeriodMinutes(int minutes)
{
    // No broadcast: the new value reaches clients only in later login answers.
    m_state.tradePeriodMinutes = minutes;
}

void AppServer::setHelpdeskText(const QString &text)
{
    // No broadcast; sent in later login answers as TelNrXBQ.
    m_state.helpdeskText = text;
}

void AppServer::setSystemActive(bool active)
{
    // Checked only when a login starts; sessions already logged in stay.
    m_state.systemActive = active;
}

int AppServer::sendBuyerLimit(const QString &loginName, bool exceeded, qint64 firstCents,
                              qint64 secondCents)
{
    // For example, exceeded with 1500 and 2000 gives "T;1500;2000".
    const QString text = QStringLiteral("%1;%2;%3")
                             .arg(exceeded ? QLatin1String("T") : QLatin1String("F"))
                             .arg(firstCents)
                             .arg(secondCents);
    // Counts the open, logged-in sessions whose login name matches exactly; 0 means the buyer was
    // reached nowhere.
    int reached = 0;
    for (Session *s : sessions()) {
        if (s->isLoggedIn() && s->loginName() == loginName) {
            s->sendCodedMessage(Net::Code::LimitStatus, text);
            ++reached;
        }
    }
    return reached;
}

} // namespace Server
