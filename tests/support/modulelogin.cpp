/*
 * Logs a data module in against a local server and reports whether a login answer came and whether
 * it verified the user.
 */
#include "support/modulelogin.h"

#include "data/unclientdatamodule.h"
#include "platform/net/clientsocket.h"

#include <QTest>

LoginOutcome logInModule(TdmXBQClient &module, quint16 port, const QString &user,
                         const QString &password, int timeoutMs)
{
    Net::ClientSocket &socket = module.AstaClientSocket1();
    socket.setHost(QStringLiteral("127.0.0.1"));
    socket.setPort(port);
    socket.setUserName(user);
    socket.setPassword(password);
    LoginOutcome outcome;
    // Connected after the module's own handler, so this runs once the module is done.
    const QMetaObject::Connection answer = QObject::connect(
        &socket, &Net::ClientSocket::loginAnswer, &socket, [&outcome](bool verified) {
            outcome.answered = true;
            outcome.verified = verified;
        });
    socket.open();
    (void)QTest::qWaitFor([&outcome] { return outcome.answered; }, timeoutMs);
    // Disconnecting before returning keeps a later loginAnswer from writing into the local outcome
    // after it is gone.
    QObject::disconnect(answer);
    return outcome;
}
