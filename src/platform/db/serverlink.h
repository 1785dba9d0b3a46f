#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QObject>
#include <QString>

#include <functional>

namespace Db {

// What a dataset needs of the connection to the application server: one blocking request and the
// provider broadcasts. SocketLink puts it on Net::ClientSocket; tests may put it on anything.
class ServerLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Sends `message` (its "t" set) and returns the answer's CBOR. Throws (a std::exception
    // whose what() is the server's error text, or a connection failure) when no answer comes.
    virtual QByteArray request(const QCborMap &message) = 0;
    // As request(), for an answer that may come in parts: each part's CBOR goes to `onPart` as it
    // arrives, the answer's last message is returned. A link without parts answers in one.
    using PartHandler = std::function<void(QByteArrayView cbor)>;
    virtual QByteArray requestInParts(const QCborMap &message, const PartHandler &onPart)
    {
        Q_UNUSED(onPart);
        return request(message);
    }
    // The order of arrival of the last answer, and of the broadcast being delivered now, for a
    // link that knows it (see Net::ClientSocket); 0 where it does not.
    virtual qint64 lastAnswerArrival() const { return 0; }
    virtual qint64 deliveringArrival() const { return 0; }

signals:
    // A "rows" message: {t: "rows", provider, fields, changes: [{op, row}]}.
    void providerBroadcast(const QString &provider, const QCborMap &message);
};

} // namespace Db
