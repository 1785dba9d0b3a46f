/*
 * Wraps a Net::ClientSocket for tests, configuring it from the constructor's arguments and
 * recording what its signals deliver: status changes, login answers, broadcasts and coded
 * messages. Broadcasts and coded messages are also merged into one list in delivery order. The
 * wait helpers spin the event loop through QTest::qWaitFor until a recorded value reaches the
 * wanted state or the timeout runs out, and return whether it did.
 */
#pragma once

#include "platform/net/clientsocket.h"

#include <QTest>

// A ClientSocket that records every event it delivers.
class RecordingClient
{
public:
    RecordingClient(quint16 port, const QString &user, const QString &password,
                    const QString &host = QStringLiteral("127.0.0.1"))
    {
        socket.setHost(host);
        socket.setPort(port);
        socket.setUserName(user);
        socket.setPassword(password);
        socket.setApplication(QStringLiteral("xbqserver"), QStringLiteral("5.4"));
        // The socket is the context object of each connection, so the lambdas, which capture this,
        // are disconnected when the socket member is destroyed.
        QObject::connect(&socket, &Net::ClientSocket::connectStatusChange, &socket,
                         [this](bool active, const QString &text) {
                             statuses.append({active, text});
                         });
        QObject::connect(&socket, &Net::ClientSocket::loginAnswer, &socket,
                         [this](bool v, const Net::ParamList &p) {
                             verified = v;
                             params = p;
                             ++answers;
                         });
        QObject::connect(&socket, &Net::ClientSocket::serverBroadcast, &socket,
                         [this](const QString &text) {
                             broadcasts.append(text);
                             events.append(QStringLiteral("broadcast ") + text);
                         });
        QObject::connect(&socket, &Net::ClientSocket::codedMessage, &socket,
                         [this](int code, const QString &text) {
                             coded.append({code, text});
                             events.append(QStringLiteral("coded %1 %2").arg(code).arg(text));
                         });
    }

    // Opens (or logs in again) and waits for the login answer.
    bool logIn(int timeoutMs = 15000)
    {
        // The count is taken before open, so a second login waits for a new answer and not one
        // already recorded.
        const int before = answers;
        socket.open();
        return QTest::qWaitFor([&] { return answers > before; }, timeoutMs);
    }
    qint64 loginResult() const { return params.paramByName(u"LoginResult").asInteger(); }

    bool waitForBroadcasts(int count, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return broadcasts.size() >= count; }, timeoutMs);
    }
    bool waitForInactive(int timeoutMs = 5000)
    {
        // The wait ends only when the drop has both been signalled and taken effect on the socket.
        return QTest::qWaitFor(
            [&] { return !statuses.isEmpty() && !statuses.last().first && !socket.isActive(); },
            timeoutMs);
    }

    Net::ClientSocket socket;
    QList<std::pair<bool, QString>> statuses;
    bool verified = false;
    Net::ParamList params;
    // logIn compares this count before and after open.
    int answers = 0;
    QStringList broadcasts;
    QList<std::pair<int, QString>> coded;
    QStringList events; // broadcasts and coded messages together, in delivery order
};
