#include "support/roundtrip.h"

#include "platform/net/clientsocket.h"
#include "platform/net/errors.h"

#include <QCborMap>
#include <QTest>

#include <memory>

::testing::AssertionResult roundTrip(Net::ClientSocket &socket)
{
    try {
        socket.request(QCborMap{{QStringLiteral("t"), QStringLiteral("sql")},
                                {QStringLiteral("sql"), QStringLiteral("SELECT 1")}});
    } catch (const Net::ServerError &) {
        // An answer all the same.
    } catch (const std::exception &e) {
        return ::testing::AssertionFailure() << "no round trip: " << e.what();
    }
    // The socket delivers what it read meanwhile through queued calls; one queued after them
    // runs once they all have.
    const auto delivered = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        &socket, [delivered] { *delivered = true; }, Qt::QueuedConnection);
    if (!QTest::qWaitFor([&delivered] { return *delivered; }, 5000))
        return ::testing::AssertionFailure() << "the event loop did not get round";
    return ::testing::AssertionSuccess();
}
