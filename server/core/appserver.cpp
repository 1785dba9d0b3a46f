#include "core/appserver.h"

#include "core/database.h"
#include "core/passwordhash.h"
#include "core/servererror.h"
#include "core/session.h"
#include "platform/net/messages.h"
#include "platform/net/values.h"

#include <QCborValue>
#include <QDateTime>
#include <QTcpSocket>

namespace Server {

namespace {

enum LoginResult {
    LoginOk = 0,
    UnknownUser,
    WrongPassword,
    UserBlocked,
    AlreadyLoggedIn,
    SystemInactive,
    GeneralError
};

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
    QString out = text.left(max);
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    return out.toUtf8();
}

bool hasColumn(Database &db, const QString &table, const QString &column)
{
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 "
                                             "COLLATE NOCASE"));
    st.bindText(1, table);
    st.bindText(2, column);
    return st.step();
}

struct LoginUser
{
    qint64 id = 0;
    QString name;
    QString initials;
    int level = 0;
    int kind = 0;
};

} // namespace

AppServer::AppServer(Database &db, ServerState state, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_state(std::move(state))
{
    connect(&m_tcpServer, &QTcpServer::newConnection, this, &AppServer::handleNewConnection);
    connect(&m_expiryTimer, &QTimer::timeout, this, &AppServer::expireIdleSessions);
    m_expiryTimer.start(1000);
}

AppServer::~AppServer()
{
    m_tcpServer.close();
    // Sessions are children; they go with us, without calling back.
    for (Session *s : std::as_const(m_sessions))
        s->disconnect(this);
    m_sessions.clear();
}

bool AppServer::listen(const QHostAddress &address, quint16 port)
{
    return m_tcpServer.listen(address, port);
}

quint16 AppServer::port() const
{
    return m_tcpServer.serverPort();
}

QString AppServer::errorString() const
{
    return m_tcpServer.errorString();
}

void AppServer::addHandler(const QString &type, RequestHandler handler)
{
    m_streamingHandlers.remove(type);
    m_handlers.insert(type, std::move(handler));
}

void AppServer::addStreamingHandler(const QString &type, StreamingHandler handler)
{
    m_handlers.remove(type);
    m_streamingHandlers.insert(type, std::move(handler));
}

QList<Session *> AppServer::sessions() const
{
    QList<Session *> open;
    for (Session *s : m_sessions) {
        if (!s->isClosing())
            open.append(s);
    }
    return open;
}

void AppServer::setKeepAliveTimeoutMs(int ms)
{
    m_keepAliveTimeoutMs = ms;
    m_expiryTimer.setInterval(std::clamp(ms / 5, 50, 1000));
}

void AppServer::handleNewConnection()
{
    while (QTcpSocket *socket = m_tcpServer.nextPendingConnection()) {
        auto *session = new Session(socket, *this, m_nextSessionNumber++);
        session->setParent(this);
        m_sessions.append(session);
        qInfo("sessie %lld: verbinding van %s", session->number(), qPrintable(session->peer()));
    }
}

void AppServer::forgetSession(Session *session)
{
    if (m_sessions.removeOne(session)) {
        qInfo("sessie %lld: gesloten", session->number());
        emit sessionClosed(session);
    }
}

void AppServer::expireIdleSessions()
{
    for (Session *s : sessions()) {
        if (s->idleMs() > m_keepAliveTimeoutMs) {
            qInfo("sessie %lld: %d ms niets ontvangen, gesloten", s->number(),
                  m_keepAliveTimeoutMs);
            s->abort();
        }
    }
}

void AppServer::handleMessage(Session &session, const QCborMap &message)
{
    const QString type = message.value(Net::Key::Type).toString();
    if (type == Net::Msg::Login) {
        handleLogin(session, message);
    } else if (type == Net::Msg::Coded) {
        // 100 is the keep-alive (every message counts as one); 3 says the client is ready.
        const qint64 code = message.value(Net::Key::Code).toInteger(-1);
        if (code != 100)
            qInfo("sessie %lld: gecodeerd bericht %lld", session.number(), code);
    } else if (m_handlers.contains(type) || m_streamingHandlers.contains(type)) {
        handleRequest(session, message);
    } else {
        qWarning("sessie %lld: onbekend bericht '%s', verbinding gesloten", session.number(),
                 loggable(type).constData());
        session.abort();
    }
}

void AppServer::handleRequest(Session &session, const QCborMap &message)
{
    const QCborValue idValue = message.value(Net::Key::Id);
    if (!idValue.isInteger()) {
        qWarning("sessie %lld: verzoek zonder id, verbinding gesloten", session.number());
        session.abort();
        return;
    }
    const qint64 id = idValue.toInteger();
    const QString type = message.value(Net::Key::Type).toString();
    auto sendError = [&](const QString &text) {
        Net::MessageWriter error(Net::Msg::Answer, id);
        error.add(Net::Key::Error, text);
        session.sendCbor(error.finish());
    };
    if (!session.isLoggedIn()) {
        sendError(QStringLiteral("Niet aangemeld"));
        return;
    }
    try {
        Net::MessageWriter answer(Net::Msg::Answer, id);
        if (const auto it = m_streamingHandlers.constFind(type); it != m_streamingHandlers.cend()) {
            (*it)(session, message, answer);
        } else {
            const QCborMap fields = m_handlers.value(type)(session, message);
            for (auto f = fields.constBegin(); f != fields.constEnd(); ++f) {
                const QString key = f.key().toString();
                if (key != Net::Key::Type && key != Net::Key::Id)
                    answer.add(key, f.value());
            }
        }
        // Framing can fail (answer over the limit): that too becomes the error answer.
        const QByteArray frame = Net::encodeFrame(answer.finish());
        session.sendFrame(frame);
    } catch (const std::exception &e) {
        qInfo("sessie %lld: %s geweigerd: %s", session.number(), loggable(type).constData(),
              loggable(QString::fromUtf8(e.what()), 200).constData());
        sendError(QString::fromUtf8(e.what()));
    } catch (...) {
        sendError(QStringLiteral("Interne fout van de server"));
    }
}

void AppServer::handleLogin(Session &session, const QCborMap &message)
{
    const QString user = message.value(Net::Key::User).toString();
    const QString password = message.value(Net::Key::Password).toString();
    int result = GeneralError;
    LoginUser found;
    try {
        if (!m_state.systemActive) {
            result = SystemInactive;
        } else {
            // BINARY: user codes are case-sensitive whatever collation the column declares.
            // usrmultilogin is optional: without it nobody may log in twice.
            Statement st = m_db.prepare(
                QStringLiteral("SELECT usrid, usrpasswordhash, usrname, usrinitials, usrLevel, "
                               "usraccounttype, usrActive, usrVervallen, usrstatus, %1 "
                               "FROM TBLUSERS WHERE usrloginname = ?1 COLLATE BINARY")
                    .arg(
                        hasColumn(m_db, QStringLiteral("TBLUSERS"), QStringLiteral("usrmultilogin"))
                            ? QStringLiteral("usrmultilogin")
                            : QStringLiteral("0")));
            st.bindText(1, user);
            if (!st.step()) {
                result = UnknownUser;
            } else if (!verifyPassword(password, st.columnText(1))) {
                result = WrongPassword;
            } else if (st.columnInteger(8) == 1 || (!st.isNull(6) && st.columnInteger(6) == 0) ||
                       st.columnInteger(7) == 1) {
                result = UserBlocked;
            } else {
                found.id = st.columnInteger(0);
                found.name = st.columnText(2);
                found.initials = st.columnText(3);
                found.level = int(st.columnInteger(4));
                found.kind = int(st.columnInteger(5));
                const bool multiLogin = st.columnInteger(9) != 0;
                const auto live = sessions();
                const bool elsewhere =
                    !multiLogin && std::any_of(live.begin(), live.end(), [&](Session *s) {
                        return s != &session && s->userId() == found.id &&
                               s->idleMs() <= m_keepAliveTimeoutMs;
                    });
                result = elsewhere ? AlreadyLoggedIn : LoginOk;
            }
        }
    } catch (const std::exception &e) {
        qWarning("sessie %lld: aanmelden mislukt: %s", session.number(), e.what());
        result = GeneralError;
    }
    if (result != LoginOk)
        found = LoginUser{};
    else
        session.setUser(found.id, user, found.level, found.kind);
    qInfo("sessie %lld: aanmelding '%s' (%s %s): resultaat %d", session.number(),
          loggable(user).constData(), loggable(message.value(Net::Key::App).toString()).constData(),
          loggable(message.value(Net::Key::Version).toString(), 20).constData(), result);

    // Every parameter, also for a refused login: the client reads the first ones before the result.
    QCborMap params;
    params.insert(QLatin1String("VerhandelPeriode"), m_state.tradePeriodMinutes);
    params.insert(QLatin1String("NextMatch"), Net::dateTimeValue(m_state.nextMatch));
    params.insert(QLatin1String("ServerTime"), Net::dateTimeValue(Rtl::DateTime::now()));
    params.insert(QLatin1String("LoginResult"), result);
    params.insert(QLatin1String("UserType"), found.kind);
    params.insert(QLatin1String("CatalogDate"), Net::dateTimeValue(m_state.catalogDate));
    params.insert(QLatin1String("ServerMode"), m_state.auctionState);
    params.insert(QLatin1String("NextCatalogDate"), Net::dateTimeValue(m_state.nextCatalogDate));
    params.insert(QLatin1String("TelNrXBQ"), m_state.helpdeskText);
    params.insert(QLatin1String("UserID"), found.id);
    params.insert(QLatin1String("UserName"), found.name);
    params.insert(QLatin1String("UserInitials"), found.initials);
    params.insert(QLatin1String("UserLevel"), found.level);
    QCborMap answer;
    answer.insert(Net::Key::Type, Net::Msg::LoginAnswer);
    answer.insert(Net::Key::Verified, result == LoginOk);
    answer.insert(Net::Key::Params, params);
    session.send(answer);
}

void AppServer::broadcast(const QString &text)
{
    for (Session *s : sessions()) {
        if (s->isLoggedIn())
            s->sendBroadcast(text);
    }
}

void AppServer::setAuctionState(int state)
{
    if (state < 0 || state > 3)
        throw ServerError(QStringLiteral("Status %1 bestaat niet (0 tot 3)").arg(state));
    m_state.auctionState = state;
    broadcast(QStringLiteral("APPMODE;%1").arg(state));
}

void AppServer::setNextMatch(Rtl::DateTime time)
{
    m_state.nextMatch = time;
    broadcast(QStringLiteral("NEXTMATCH;%1").arg(broadcastDateTime(time)));
}

void AppServer::setCatalogDates(Rtl::DateTime catalogDate, Rtl::DateTime nextCatalogDate)
{
    m_state.catalogDate = catalogDate;
    m_state.nextCatalogDate = nextCatalogDate;
    broadcast(QStringLiteral("CATALOG;%1").arg(broadcastDate(catalogDate)));
    broadcast(QStringLiteral("NEXTCATALOG;%1").arg(broadcastDate(nextCatalogDate)));
}

void AppServer::setTradePeriodMinutes(int minutes)
{
    m_state.tradePeriodMinutes = minutes;
}

void AppServer::setHelpdeskText(const QString &text)
{
    m_state.helpdeskText = text;
}

void AppServer::setSystemActive(bool active)
{
    m_state.systemActive = active;
}

int AppServer::sendBuyerLimit(const QString &loginName, bool exceeded, qint64 firstCents,
                              qint64 secondCents)
{
    const QString text = QStringLiteral("%1;%2;%3")
                             .arg(exceeded ? QLatin1String("T") : QLatin1String("F"))
                             .arg(firstCents)
                             .arg(secondCents);
    int reached = 0;
    for (Session *s : sessions()) {
        if (s->isLoggedIn() && s->loginName() == loginName) {
            s->sendCodedMessage(2, text);
            ++reached;
        }
    }
    return reached;
}

} // namespace Server
