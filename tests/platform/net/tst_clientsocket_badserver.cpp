// The client socket against a peer that sends what no application server sends: it reports a
// broken connection and never crashes.

#include "recordingclient.h"

#include "platform/net/errors.h"
#include "platform/net/frame.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Net;

namespace {

// Listens on a localhost port and keeps the last accepted connection in peer, so a test can write
// raw bytes to the client.
class FakeServer
{
public:
    FakeServer()
    {
        // No port is given, so the system picks one, which port() reports.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server,
                         [this] { peer = m_server.nextPendingConnection(); });
    }
    quint16 port() const { return m_server.serverPort(); }
    bool waitForPeer()
    {
        return QTest::qWaitFor([&] { return peer != nullptr; }, 5000);
    }
    void send(const QByteArray &bytes)
    {
        // Callers must have seen waitForPeer succeed, since peer is null until a connection
        // arrives.
        peer->write(bytes);
        peer->flush();
    }

    QTcpSocket *peer = nullptr;

private:
    QTcpServer m_server;
};

// Builds a frame by hand, a 4-byte big-endian length followed by the payload as given, not
// compressed; "<html>" becomes 00 00 00 06 and its six bytes.
QByteArray frameOf(const QByteArray &payload)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

QCborMap message(const char *type)
{
    QCborMap m;
    m.insert(QLatin1String("t"), QLatin1String(type));
    return m;
}

struct Garbage
{
    const char *name;
    QByteArray bytes;
};

// Each entry must break the connection: an oversized length, an empty frame, a payload that is not
// deflated, deflated bytes that are not CBOR, CBOR that is not a map, and a login answer whose
// params map has an integer key.
QList<Garbage> garbage()
{
    return {
        {"frame over the limit", QByteArray::fromHex("ffffffff") + QByteArray(100, 'x')},
        {"zero length", QByteArray(4, '\0')},
        {"not zlib", frameOf("<html>")},
        {"not cbor", frameOf(deflateBytes("\xff\xff"))},
        {"not a map", frameOf(deflateBytes(QCborValue(QLatin1String("t")).toCbor()))},
        {"bad login answer", encodeFrame([] {
             QCborMap m = message("loginanswer");
             m.insert(QLatin1String("params"), QCborMap{{1, 2}});
             return m;
         }())},
    };
}

} // namespace

TEST(ClientSocketBadServer, GarbageMakesTheConnectionBroken)
{
    // A new server and client for each case keeps one case's broken connection from affecting the
    // next.
    for (const Garbage &g : garbage()) {
        FakeServer server;
        RecordingClient client(server.port(), QStringLiteral("piet"), QStringLiteral("x"));
        client.socket.open();
        ASSERT_TRUE(server.waitForPeer()) << g.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.socket.isActive(); }, 5000));
        server.send(g.bytes);
        EXPECT_TRUE(client.waitForInactive()) << g.name;
        // The answers count stays 0 even for the bad login answer, so a malformed answer never
        // reaches the login signal.
        EXPECT_EQ(client.answers, 0) << g.name;
        ASSERT_FALSE(client.statuses.isEmpty());
        EXPECT_EQ(client.statuses.first().first, true) << g.name;
        EXPECT_EQ(client.statuses.last().first, false) << g.name;
        // However the garbage is detected, the drop must be reported exactly once.
        EXPECT_EQ(std::count_if(client.statuses.begin(), client.statuses.end(),
                                [](const auto &s) { return !s.first; }),
                  1)
            << g.name << ": the drop is reported once";
    }
}

TEST(ClientSocketBadServer, GarbageDuringARequestFailsTheCall)
{
    // A malformed login answer is a whole frame: it is only checked when it is delivered.
    for (const Garbage &g : garbage().mid(0, garbage().size() - 1)) {
        FakeServer server;
        RecordingClient client(server.port(), QStringLiteral("piet"), QStringLiteral("x"));
        client.socket.open();
        ASSERT_TRUE(server.waitForPeer());
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.socket.isActive(); }, 5000));
        // The login has left and the connect's own events are delivered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.peer->bytesAvailable() > 0; }, 5000));
        // Draining the connect's pending events now leaves the garbage sent next for the request
        // to read.
        QCoreApplication::processEvents();
        // Sent before the request and read by the request's own wait, not by the event loop.
        server.send(g.bytes);
        // The request fails with ConnectionError, and the socket is already inactive when it
        // returns, before any event loop runs.
        EXPECT_THROW(client.socket.request(message("open"), 3000), ConnectionError) << g.name;
        EXPECT_FALSE(client.socket.isActive()) << g.name;
        EXPECT_TRUE(client.waitForInactive()) << g.name;
    }
}

TEST(ClientSocketBadServer, TerminateIsHandledAndStrayAnswersAreIgnored)
{
    FakeServer server;
    RecordingClient client(server.port(), QStringLiteral("piet"), QStringLiteral("x"));
    client.socket.open();
    ASSERT_TRUE(server.waitForPeer());
    // Frames in order: a terminate message, an answer with an id no request used, an unknown
    // message type and a broadcast; the broadcast must still arrive.
    QCborMap terminate = message("terminate");
    terminate.insert(QLatin1String("text"), QLatin1String("stop"));
    QCborMap stray = message("answer");
    stray.insert(QLatin1String("id"), 999);
    QCborMap broadcast = message("broadcast");
    broadcast.insert(QLatin1String("text"), QLatin1String("MATCH;1"));
    server.send(encodeFrame(terminate) + encodeFrame(stray) + encodeFrame(message("future")) +
                encodeFrame(broadcast));
    ASSERT_TRUE(client.waitForBroadcasts(1));
    EXPECT_EQ(client.broadcasts, QStringList{QStringLiteral("MATCH;1")});
    // The socket is still active after the terminate frame and the stray and unknown frames.
    EXPECT_TRUE(client.socket.isActive());
}

TEST(ClientSocketBadServer, MessagesSentJustBeforeTheServerClosesAreDelivered)
{
    FakeServer server;
    RecordingClient client(server.port(), QStringLiteral("piet"), QStringLiteral("x"));
    client.socket.open();
    ASSERT_TRUE(server.waitForPeer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.socket.isActive(); }, 5000));
    QCborMap coded = message("coded");
    coded.insert(QLatin1String("code"), 2);
    coded.insert(QLatin1String("text"), QLatin1String("T;1;2"));
    server.send(encodeFrame(coded));
    // The coded frame is written and the server side closed at once, so the client sees the data
    // and the end of the connection together.
    server.peer->disconnectFromHost();
    ASSERT_TRUE(client.waitForInactive());
    // Delivered from the event loop after the drop was noticed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.coded.isEmpty(); }, 5000));
    // A further processEvents runs before the comparison, so a second delivery of the coded
    // message would show.
    QCoreApplication::processEvents();
    EXPECT_EQ(client.coded, (QList<std::pair<int, QString>>{{2, QStringLiteral("T;1;2")}}));
}

TEST(ClientSocketBadServer, AnAnswerInPartsIsJoinedWithoutPartsOfOtherAnswers)
{
    // Builds one frame of the answer to request id with a single integer column; fields adds the
    // field list, and the frame carries one row holding row.
    auto part = [](const char *type, qint64 id, bool fields, qint64 row) {
        QCborMap m = message(type);
        m.insert(QLatin1String("id"), id);
        if (fields)
            m.insert(
                QLatin1String("fields"),
                QCborArray{QCborArray{QLatin1String("splid"), QLatin1String("integer"), 0, true}});
        m.insert(QLatin1String("rows"), QCborArray{QCborArray{row}});
        return encodeFrame(m);
    };
    struct Case
    {
        const char *name;
        QByteArray frames;
        QList<qint64> rows; // empty: the answer is refused and the connection broken
    };
    // In the first case id 7 belongs to another request, so its row 99 must not join; parts 1 and
    // 2 and the final answer with 3 give rows 1, 2, 3. In the second case the final answer repeats
    // the field list, which the client refuses.
    const QList<Case> cases = {
        {"parts, a stray part between them, the answer",
         part("part", 1, true, 1) + part("part", 7, true, 99) + part("part", 1, false, 2) +
             part("answer", 1, false, 3),
         {1, 2, 3}},
        {"a part that brings the field list again",
         part("part", 1, true, 1) + part("answer", 1, true, 2),
         {}},
    };
    for (const Case &c : cases) {
        FakeServer server;
        RecordingClient client(server.port(), QStringLiteral("piet"), QStringLiteral("x"));
        client.socket.open();
        ASSERT_TRUE(server.waitForPeer());
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.socket.isActive(); }, 5000));
        // The login has left and the connect's own events are delivered; the parts are read by
        // the request's own wait, not by the event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.peer->bytesAvailable() > 0; }, 5000));
        QCoreApplication::processEvents();
        server.send(c.frames);
        // An empty expected list marks a case where the request must fail and break the
        // connection.
        if (c.rows.isEmpty()) {
            EXPECT_THROW(client.socket.requestRaw(message("open"), 3000), ConnectionError)
                << c.name;
            EXPECT_FALSE(client.socket.isActive()) << c.name;
            continue;
        }
        // requestRaw returns the joined answer as CBOR bytes, decoded here to check its rows and
        // field list.
        const QCborMap answer =
            QCborValue::fromCbor(client.socket.requestRaw(message("open"), 3000)).toMap();
        QList<qint64> rows;
        for (const QCborValue &row : answer.value(QLatin1String("rows")).toArray())
            rows.append(row.toArray().at(0).toInteger());
        EXPECT_EQ(rows, c.rows) << c.name;
        // The field list, sent only with the first part, appears once in the joined answer.
        EXPECT_EQ(answer.value(QLatin1String("fields")).toArray().size(), 1) << c.name;
        EXPECT_TRUE(client.socket.isActive()) << c.name;
    }
}
