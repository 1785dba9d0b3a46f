/*
 * Adapts Net::ClientSocket to ServerLink: requests pass straight to the socket, and the socket's
 * provider broadcasts are re-emitted as this link's own signal.
 */
#include "platform/db/socketlink.h"

#include "platform/db/dataseterror.h"
#include "platform/net/clientsocket.h"

namespace Db {

SocketLink::SocketLink(Net::ClientSocket *socket, QObject *parent)
    : ServerLink(parent)
    , m_socket(socket)
{
    // A signal-to-signal connection, so broadcasts reach the link's users without passing through
    // code here.
    connect(socket, &Net::ClientSocket::providerBroadcast, this, &ServerLink::providerBroadcast);
}

QByteArray SocketLink::request(const QCborMap &message)
{
    // The QPointer reads null once the socket has been destroyed; requests then throw
    // DataSetError, and the arrival getters below answer 0.
    if (!m_socket)
        throw DataSetError(QStringLiteral("No connection"));
    return m_socket->requestRaw(message);
}

QByteArray SocketLink::requestInParts(const QCborMap &message, const PartHandler &onPart)
{
    if (!m_socket)
        throw DataSetError(QStringLiteral("No connection"));
    return m_socket->requestInParts(message, onPart);
}

qint64 SocketLink::lastAnswerArrival() const
{
    return m_socket ? m_socket->lastAnswerArrival() : 0;
}

qint64 SocketLink::deliveringArrival() const
{
    return m_socket ? m_socket->deliveringArrival() : 0;
}

} // namespace Db
