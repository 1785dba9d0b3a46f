#pragma once

#include "platform/net/errors.h"
#include "platform/net/frame.h"
#include "platform/net/messages.h"

#include <QCborMap>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>

#include <functional>

// A connection that only logs in, from a local address of its choice (on Linux every 127.x.y.z
// is the machine's own), as a guesser would: for the tests and the bench of the login limits.
// Logins sent on one connection are answered one after the other.
class LoginProbe
{
public:
    LoginProbe(quint16 port, const QString &localAddress)
    {
        m_socket.bind(QHostAddress(localAddress));
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    void send(const QString &user, const QString &password)
    {
        ++m_sent;
        m_socket.write(Net::encodeFrame(QCborMap{{Net::Key::Type, Net::Msg::Login},
                                                 {Net::Key::User, user},
                                                 {Net::Key::Password, password},
                                                 {Net::Key::App, QLatin1String("xbqserver")},
                                                 {Net::Key::Version, QLatin1String("5.4")}}));
    }

    // The login results in the order they came (0 accepted, 1 unknown name, 2 wrong password,
    // 7 held by the login limits, as the client reads them).
    const QList<int> &results() const { return m_results; }
    // Beside each result: the answer's "RetryAfterMs", 0 when it has none.
    const QList<qint64> &retryAfterMs() const { return m_retryAfterMs; }
    // Logins sent and not answered yet.
    int unanswered() const { return m_sent - int(m_results.size()); }
    bool isOpen() const { return m_socket.state() != QAbstractSocket::UnconnectedState; }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Closes the connection once what was sent has gone out.
    void close() { m_socket.disconnectFromHost(); }
    // Called with each result as it comes.
    std::function<void(int)> onResult;

private:
    void read()
    {
        m_reader.append(m_socket.readAll());
        try {
            while (const auto payload = m_reader.next()) {
                const QCborMap message = Net::decodeMessage(Net::inflateBytes(*payload));
                if (message.value(Net::Key::Type).toString() != Net::Msg::LoginAnswer)
                    continue;
                const QCborMap params = message.value(Net::Key::Params).toMap();
                const int result = int(params.value(QLatin1String("LoginResult")).toInteger(-1));
                m_results.append(result);
                m_retryAfterMs.append(params.value(Net::Login::RetryAfterMs).toInteger(0));
                if (onResult)
                    onResult(result);
            }
        } catch (const Net::ProtocolError &) {
            m_socket.abort();
        }
    }

    QTcpSocket m_socket;
    Net::FrameReader m_reader;
    int m_sent = 0;
    QList<int> m_results;
    QList<qint64> m_retryAfterMs;
};
