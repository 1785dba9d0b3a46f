#include "core/session.h"

#include "core/appserver.h"
#include "platform/net/errors.h"
#include "platform/net/messages.h"

#include <QCborValue>
#include <QTcpSocket>

namespace Server {

Session::Session(QTcpSocket *socket, AppServer &server, qint64 number)
    : m_socket(socket)
    , m_server(server)
    , m_number(number)
{
    m_socket->setParent(this);
    m_lastActivity.start();
    connect(m_socket, &QTcpSocket::readyRead, this, &Session::handleReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        m_closing = true;
        m_server.forgetSession(this);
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

void Session::send(const QCborMap &message)
{
    sendCbor(QCborValue(message).toCbor());
}

void Session::sendCbor(QByteArrayView cbor)
{
    if (m_closing)
        return;
    m_socket->write(Net::encodeFrame(cbor));
}

void Session::sendFrame(const QByteArray &frame)
{
    if (!m_closing)
        m_socket->write(frame);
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
    if (m_closing)
        return;
    m_closing = true;
    m_socket->disconnectFromHost();
}

void Session::abort()
{
    m_closing = true;
    m_socket->abort();
}

void Session::setUser(qint64 id, const QString &loginName, int level, int kind)
{
    m_userId = id;
    m_loginName = loginName;
    m_userLevel = level;
    m_userKind = kind;
}

void Session::handleReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    if (m_closing)
        return;
    m_lastActivity.restart();
    m_reader.append(bytes);
    try {
        while (auto payload = m_reader.next()) {
            const QCborMap message = Net::decodeMessage(Net::inflateBytes(*payload));
            m_server.handleMessage(*this, message);
            if (m_closing)
                return;
        }
    } catch (const Net::ProtocolError &e) {
        qWarning("sessie %lld (%s): onleesbaar bericht, verbinding gesloten: %s", m_number,
                 qPrintable(peer()), e.what());
        abort();
    }
}

} // namespace Server
