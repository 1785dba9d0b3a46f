#pragma once

#include "platform/db/serverlink.h"

#include <QPointer>

namespace Net {
class ClientSocket;
}

namespace Db {

// Puts datasets on the client socket: requests wait for their answer as the socket's do, and the
// socket's provider broadcasts reach every dataset on this link.
class SocketLink : public ServerLink
{
    Q_OBJECT

public:
    explicit SocketLink(Net::ClientSocket *socket, QObject *parent = nullptr);

    QByteArray request(const QCborMap &message) override;
    QByteArray requestInParts(const QCborMap &message, const PartHandler &onPart) override;
    qint64 lastAnswerArrival() const override;
    qint64 deliveringArrival() const override;

private:
    QPointer<Net::ClientSocket> m_socket;
};

} // namespace Db
