/*
 * Drives one client connection on the server thread. Incoming bytes are read only while the
 * socket's unwritten output stays under outputPauseBytes; they are assembled into frames,
 * inflated, decoded, checked against the limit of their message type and passed to
 * AppServer::handleMessage. Requests wait in m_waiting and go to AppServer::startRequest one at a
 * time, until finishRequest lets the next one through, so answers leave in request order.
 * bytesWritten resumes both reading and the queue once output drains. m_closing stops all sending
 * and further handling once close, abort or a disconnect has begun.
 */
#include "core/session.h"

#include "core/appserver.h"
#include "core/database.h"
#include "platform/net/errors.h"
#include "platform/net/messages.h"

#include <QCborValue>
#include <QTcpSocket>

namespace Server {

Session::Session(QTcpSocket *socket, AppServer &server, qint64 number)
    : m_socket(socket)
    , m_server(server)
{
    m_info.number = number;
    // As the socket's parent, the session deletes it along with itself.
    m_socket->setParent(this);
    // Unread input stays in the system's buffers while the session's output is full.
    m_socket->setReadBufferSize(ReadChunkBytes);
    m_lastActivity.start();
    connect(m_socket, &QTcpSocket::readyRead, this, &Session::handleReadyRead);
    // Each write the client takes may bring output below the pause mark; m_lastTaken counts that
    // progress as activity in idleMs, and reading resumes only if it had paused.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_readPaused)
            m_lastTaken.start();
        if (!m_closing && !outputFull()) {
            startNext();
            if (m_readPaused)
                handleReadyRead();
        }
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        m_closing = true;
        m_server.forgetSession(this);
        // deleteLater rather than delete, since this runs inside a signal of the session's own
        // socket.
        deleteLater();
    });
}

Session::~Session() = default;

QString Session::peer() const
{
    return QStringLiteral("%1:%2")
        .arg(m_socket->peerAddress().toString())
        .arg(m_socket->peerPort());
}

QString Session::peerAddress() const
{
    return m_socket->peerAddress().toString();
}

void Session::send(const QCborMap &message)
{
    sendCbor(QCborValue(message).toCbor());
}

void Session::sendCbor(QByteArrayView cbor)
{
    if (!m_closing)
        sendFrame(Net::encodeFrame(cbor));
}

void Session::sendFrame(const QByteArray &frame)
{
    if (m_closing)
        return;
    m_socket->write(frame);
    // Past queuedBytes unwritten, the client is taken as not reading and dropped without flushing.
    if (m_socket->bytesToWrite() > m_server.limits().queuedBytes) {
        qWarning("sessie %lld: meer dan %lld bytes ongelezen bij de client, verbinding gesloten",
                 number(), m_server.limits().queuedBytes);
        abort();
    }
}

void Session::sendCodedMessage(int code, const QString &text)
{
    QCborMap m;
    m.insert(Net::Key::Type, Net::Msg::Coded);
    m.insert(Net::Key::Code, code);
    m.insert(Net::Key::Text, text);
    send(m);
}

void Session::sendBroadcast(const QString &text)
{
    QCborMap m;
    m.insert(Net::Key::Type, Net::Msg::Broadcast);
    m.insert(Net::Key::Text, text);
    send(m);
}

void Session::setProviderFilter(const QString &provider, const QString &filter)
{
    m_providerFilters.insert(provider, filter);
}

void Session::removeProvider(const QString &provider)
{
    m_providerFilters.remove(provider);
}

void Session::close()
{
    // A second close does nothing; disconnectFromHost writes what is buffered first, and the
    // disconnected handler then deletes the session.
    if (m_closing)
        return;
    m_closing = true;
    m_socket->disconnectFromHost();
}

void Session::abort()
{
    m_closing = true;
    // Waiting requests are dropped so startNext has nothing left to start.
    m_waiting.clear();
    m_socket->abort();
}

qint64 Session::idleMs() const
{
    // Its keep-alives wait unread while it reads a large answer.
    const qint64 sent = m_lastActivity.elapsed();
    // Example: last message 90 s ago, reading paused and output last taken 5 s ago, gives 5000.
    return m_readPaused && m_lastTaken.isValid() ? std::min(sent, m_lastTaken.elapsed()) : sent;
}

qint64 Session::partialFrameMs() const
{
    return m_partialFrame.isValid() ? m_partialFrame.elapsed() : -1;
}

void Session::setUser(qint64 id, const QString &loginName, int level, int kind, QSet<qint64> users)
{
    m_info.userId = id;
    m_info.loginName = loginName;
    m_info.userLevel = level;
    m_info.userKind = kind;
    m_info.users = std::move(users);
}

void Session::clearUser()
{
    // Back to the values of no login, so isLoggedIn is false, and provider registrations go with
    // the user.
    setUser(0, QString(), -1, -1, {});
    m_providerFilters.clear();
}

void Session::enqueue(const QCborMap &message)
{
    // More than queuedRequests waiting means the client sends faster than it is answered; it is
    // dropped instead of queued further.
    if (m_waiting.size() >= m_server.limits().queuedRequests) {
        qWarning("sessie %lld: meer dan %d verzoeken wachten, verbinding gesloten", number(),
                 m_server.limits().queuedRequests);
        abort();
        return;
    }
    m_waiting.enqueue(message);
    startNext();
}

bool Session::outputFull() const
{
    return m_socket->bytesToWrite() > m_server.limits().outputPauseBytes;
}

void Session::startNext()
{
    // A request is held back while another is answered, while closing, when none waits, or while
    // output is full; bytesWritten and finishRequest try again.
    if (m_busy || m_closing || m_waiting.isEmpty() || outputFull())
        return;
    m_busy = true;
    m_server.startRequest(*this, m_waiting.dequeue());
}

void Session::finishRequest()
{
    m_busy = false;
    startNext();
}

void Session::handleReadyRead()
{
    m_readPaused = outputFull();
    // A closing session still reads, draining the socket, but drops the bytes below.
    if (m_readPaused && !m_closing)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (m_closing)
        return;
    const Limits &limits = m_server.limits();
    // A frame may hold at most the largest message the session may send (a compressed stream
    // is hardly larger than its content); more unread bytes than that are refused at once.
    const qint64 largest = isLoggedIn() ? limits.applyBytes : limits.loginMessageBytes;
    // Example: with applyBytes at 1,000,000, a logged-in session may buffer at most 1,001,024 +
    // FrameHeaderBytes before frames complete.
    if (m_reader.bufferedBytes() + bytes.size() > largest + 1024 + Net::FrameHeaderBytes) {
        qWarning("sessie %lld (%s): bericht groter dan toegestaan, verbinding gesloten", number(),
                 qPrintable(peer()));
        abort();
        return;
    }
    m_reader.append(bytes);
    bool completed = false;
    try {
        // One read may hold several frames; each is handled in turn, and a handler that closes the
        // session ends the loop.
        while (auto payload = m_reader.next()) {
            completed = true;
            // Inflation is capped at the largest allowed message; the decoded size is then held to
            // its type's own limit, which may be smaller.
            const QByteArray cbor = Net::inflateBytes(*payload, largest);
            const QCborMap message = Net::decodeMessage(cbor);
            const QString type = message.value(Net::Key::Type).toString();
            if (cbor.size() > m_server.messageLimit(*this, type)) {
                qWarning("sessie %lld (%s): bericht '%s' van %lld bytes te groot, verbinding "
                         "gesloten",
                         number(), qPrintable(peer()), qPrintable(type.left(20)),
                         qint64(cbor.size()));
                abort();
                return;
            }
            // Only a whole message counts as a sign of life, not a trickle of bytes.
            m_lastActivity.restart();
            m_server.handleMessage(*this, message);
            if (m_closing)
                return;
        }
    } catch (const Net::ProtocolError &e) {
        qWarning("sessie %lld (%s): onleesbaar bericht, verbinding gesloten: %s", number(),
                 qPrintable(peer()), e.what());
        abort();
        return;
    }
    // The time of a frame runs from its first byte.
    if (m_reader.bufferedBytes() == 0)
        m_partialFrame.invalidate();
    else if (completed || !m_partialFrame.isValid())
        m_partialFrame.start();
}

} // namespace Server
