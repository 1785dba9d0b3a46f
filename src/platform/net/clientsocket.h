#pragma once

#include "platform/net/frame.h"
#include "platform/net/paramlist.h"

#include <QByteArray>
#include <QCborMap>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <deque>
#include <exception>
#include <functional>

namespace Net {

// The one connection of a client to the application server.
//
// Connecting and logging in run through the event loop: open() returns at once, then
// connectStatusChange and loginAnswer arrive as signals. A request blocks its caller: it sends,
// then reads the socket itself (no event loop) until its answer comes or the time runs out.
// Unsolicited messages read meanwhile are queued and delivered as signals, in arrival order, once
// the event loop runs again, so no handler ever runs inside a request.
class ClientSocket : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 9000;
    static constexpr int DefaultTimeoutMs = 15000;

    explicit ClientSocket(QObject *parent = nullptr);
    ~ClientSocket() override;

    // A host name or a dotted IPv4 address.
    void setHost(const QString &host) { m_host = host; }
    const QString &host() const { return m_host; }
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    void setUserName(const QString &userName) { m_userName = userName; }
    const QString &userName() const { return m_userName; }
    void setPassword(const QString &password) { m_password = password; }
    void setApplication(const QString &name, const QString &version);
    const QString &applicationName() const { return m_appName; }
    const QString &applicationVersion() const { return m_appVersion; }

    // Connects and logs in with the settings above. On a connection that is already open it
    // sends the login again (a new attempt after a refused login); while connecting it does
    // nothing.
    void open();
    // Closes the connection, or gives up one still being made; connectStatusChange(false, ...)
    // follows when it was open.
    void close();
    // The connection to the server is open (whether or not the login was accepted).
    bool isActive() const;

    // Sends `message` (its "t" set by the caller) with a new "id" and returns the answer.
    // Throws ServerError with the server's text for an error answer, ConnectionError when no
    // answer came within timeoutMs or the connection is not open or broke.
    QCborMap request(QCborMap message, int timeoutMs = DefaultTimeoutMs);
    // As request(), but returns the answer's inflated CBOR for a streaming reader such as
    // Net::readDataset; an answer that came in parts is joined into one. The error answer is
    // recognised and thrown as above.
    QByteArray requestRaw(QCborMap message, int timeoutMs = DefaultTimeoutMs);
    // As requestRaw(), but the parts of an answer that comes in parts are handed to `onPart` as
    // they arrive (their inflated CBOR, valid during the call), so that they are decoded while
    // the server makes the next; the last message of the answer is returned. When `onPart`
    // throws, the rest of the answer is read and dropped and the exception is thrown then
    // (the server's error text wins).
    using PartHandler = std::function<void(QByteArrayView cbor)>;
    QByteArray requestInParts(QCborMap message, const PartHandler &onPart,
                              int timeoutMs = DefaultTimeoutMs);

    // Throws ConnectionError when the connection is not open.
    void sendCodedMessage(int code, const QString &text);

    // The order in which messages arrived: each message read gets the next number. The last
    // answer a request returned, and the unsolicited message whose signal runs now (0 outside
    // one), so that a caller can tell what the server sent before an answer.
    qint64 lastAnswerArrival() const { return m_lastAnswerArrival; }
    qint64 deliveringArrival() const { return m_deliveringArrival; }

signals:
    void connectStatusChange(bool active, const QString &text);
    void loginAnswer(bool verified, const Net::ParamList &params);
    void serverBroadcast(const QString &text);
    void codedMessage(int code, const QString &text);
    // A "rows" message: {t: "rows", provider, fields, changes: [{op, row}]}.
    void providerBroadcast(const QString &provider, const QCborMap &message);

private:
    void handleConnected();
    void handleDisconnected();
    void handleError(QAbstractSocket::SocketError error);
    void handleReadyRead();
    void sendLogin();
    QString address() const;
    void send(const QCborMap &message);
    // Moves what the socket holds into m_reader.
    void readIncoming();
    // The answer a request waits for.
    struct Awaited
    {
        qint64 id = -1;
        const PartHandler *onPart = nullptr;
        qint64 bytes = 0; // inflated, parts so far
        std::exception_ptr failure;
    };
    // Takes complete frames off m_reader; the parts of the awaited answer go to its handler and
    // the answer is returned raw, every other message is queued. Throws ProtocolError.
    std::optional<QByteArray> takeFrames(Awaited *awaited = nullptr);
    // An unsolicited message or a change of the connection status, in arrival order.
    struct Event
    {
        QCborMap message;
        bool isStatus = false;
        bool active = false;
        QString text;
        qint64 arrival = 0;
    };
    void queue(Event event);
    void deliverNext();
    void deliver(const Event &event);
    void fail(const QString &text);
    QByteArray waitForAnswer(Awaited &awaited, int timeoutMs);

    QTcpSocket m_socket;
    FrameReader m_reader;
    Inflater m_inflater;
    std::deque<Event> m_queue;
    qint64 m_arrivals = 0;
    qint64 m_lastAnswerArrival = 0;
    qint64 m_deliveringArrival = 0;
    bool m_waiting = false;
    bool m_reportedActive = false;
    QString m_failText;
    qint64 m_nextId = 1;
    QString m_host = QStringLiteral("127.0.0.1");
    quint16 m_port = DefaultPort;
    QString m_userName;
    QString m_password;
    QString m_appName;
    QString m_appVersion;
};

} // namespace Net
