// The client socket against the real appserver executable: login, broadcasts, coded messages
// and the server's handling of bad input.

#include "recordingclient.h"
#include "testserver.h"

#include "platform/net/errors.h"
#include "platform/net/frame.h"
#include "support/appserverprocess.h"
#include "support/roundtrip.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Net;

namespace {

// Runs one appserver process for the whole suite on a database in a temporary directory. Each test
// opens its own RecordingClient connections to it, logs in, and checks what the client recorded:
// login code and parameters, broadcasts, coded messages and connection statuses. Console commands
// sent through server->command() change the server's state between steps. Tests that switch the
// system off or change its mode switch it back before ending, because later tests share the same
// process. The array lists the parameters every login answer must carry, whatever its code.
const char *const loginParams[] = {
    "VerhandelPeriode", "NextMatch",    "ServerTime",      "LoginResult", "UserType",
    "CatalogDate",      "ServerMode",   "NextCatalogDate", "TelNrXBQ",    "UserID",
    "UserName",         "UserInitials", "UserLevel"};

class ClientSocketE2E : public ::testing::Test
{
protected:
    // Runs once per suite. The users must be in the database file before the process opens it, so
    // createUsers comes before the AppServerProcess is built.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QString db = s_dir->filePath(QStringLiteral("test.db"));
        TestServer::createUsers(db);
        server = new AppServerProcess({.databaseFile = db});
    }
    // Deletes the server process before the temporary directory that holds its database file, then
    // nulls both statics.
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }
    // A port of 0 is taken as a failed start, and the process's start error is printed with the
    // failure. A test whose SetUp assertion fails does not run its body.
    void SetUp() override { ASSERT_NE(port(), 0) << server->startError().toStdString(); }
    quint16 port() const { return server->port(); }

    // Static and shared by every test in the suite, so server state such as system on/off or the
    // app mode carries from one test into the next.
    static inline QTemporaryDir *s_dir = nullptr;
    static inline AppServerProcess *server = nullptr;
};

} // namespace

TEST_F(ClientSocketE2E, LoginAnswersEveryCaseWithItsCodeAndEveryParameter)
{
    struct Case
    {
        const char *user;
        const char *password;
        int code;
    };
    // Code 1 is for an unknown name, including the capitalised variant, so names are matched
    // exactly. Code 2 is for a wrong or empty password. Code 3 is for three accounts even with
    // their right password. The blok/wrong case gets 2, not 3, so the password is checked before
    // whatever gives code 3.
    const Case cases[] = {
        {"piet", "Geheim1", 0}, {"nobody", "Geheim1", 1}, {"Piet", "Geheim1", 1},
        {"piet", "geheim1", 2}, {"piet", "", 2},          {"blok", "Geheim3", 3},
        {"oud", "Geheim4", 3},  {"uit", "Geheim5", 3},    {"blok", "wrong", 2},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh connection, so a refusal in one case cannot affect the next.
        RecordingClient client(port(), QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        ASSERT_TRUE(client.logIn()) << c.user;
        EXPECT_EQ(client.loginResult(), c.code) << c.user << "/" << c.password;
        // verified is expected only on code 0; a refusal, whatever its code, must leave it false.
        EXPECT_EQ(client.verified, c.code == 0) << c.user;
        // Even refused logins must carry all thirteen named parameters, not just LoginResult.
        for (const char *name : loginParams)
            EXPECT_NE(client.params.find(QString::fromLatin1(name)), nullptr)
                << c.user << " " << name;
        for (const Param &p : client.params) {
            // Neither the password nor its stored hash ever reaches a client.
            if (p.type() != DataType::String)
                continue;
            // Skipped for the empty password, because every string contains the empty string and
            // the check would always fail.
            if (!QByteArray(c.password).isEmpty()) {
                EXPECT_FALSE(p.asString().contains(QString::fromUtf8(c.password)));
            }
            // A string parameter holding this text would mean a stored hash had reached the
            // answer.
            EXPECT_FALSE(p.asString().contains(QLatin1String("pbkdf2")));
        }
        if (c.code == 0) {
            EXPECT_EQ(client.params.paramByName(u"UserID").asInteger(), 11);
            EXPECT_EQ(client.params.paramByName(u"UserName").asString(),
                      QStringLiteral("Piet Koper"));
            EXPECT_EQ(client.params.paramByName(u"UserInitials").asString(), QStringLiteral("pk"));
            EXPECT_EQ(client.params.paramByName(u"UserLevel").asInteger(), 1);
            EXPECT_EQ(client.params.paramByName(u"UserType").asInteger(), 4);
            EXPECT_EQ(client.params.paramByName(u"ServerTime").type(), DataType::DateTime);
            // ServerTime is counted in days, so 1.0 / 24 allows one hour between the server's
            // clock and the test's.
            EXPECT_NEAR(client.params.paramByName(u"ServerTime").asDateTime().days,
                        Rtl::DateTime::now().days, 1.0 / 24);
            EXPECT_EQ(client.params.paramByName(u"VerhandelPeriode").asInteger(), 60);
        } else {
            // Refused logins still send UserID and UserName, but as 0 and an empty string.
            EXPECT_EQ(client.params.paramByName(u"UserID").asInteger(), 0) << c.user;
            EXPECT_EQ(client.params.paramByName(u"UserName").asString(), QString()) << c.user;
        }
    }
}

TEST_F(ClientSocketE2E, ASecondLoginOfTheSameUserIsRefusedUntilTheFirstIsGone)
{
    auto first = std::make_unique<RecordingClient>(port(), QStringLiteral("kees"),
                                                   QStringLiteral("Geheim2"));
    ASSERT_TRUE(first->logIn());
    ASSERT_EQ(first->loginResult(), 0);
    EXPECT_EQ(first->params.paramByName(u"UserLevel").asInteger(), 4);

    RecordingClient second(port(), QStringLiteral("kees"), QStringLiteral("Geheim2"));
    ASSERT_TRUE(second.logIn());
    // A second login of an account that already has a live session gets code 4.
    EXPECT_EQ(second.loginResult(), 4);
    EXPECT_FALSE(second.verified);
    EXPECT_TRUE(second.socket.isActive()) << "a refused login keeps the connection for another try";

    // The first client is closed and waited on until inactive before it is destroyed, so the
    // server has a closed connection to notice.
    first->socket.close();
    ASSERT_TRUE(first->waitForInactive());
    first.reset();
    // The server notices the closed connection; the retry on the same connection then succeeds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.logIn() && second.loginResult() == 0; }, 5000));
}

TEST_F(ClientSocketE2E, AUserWithMultiLoginMayLogInTwice)
{
    // Both connections exist before either logs in; unlike the test above, the second login of
    // this account also gets code 0.
    RecordingClient first(port(), QStringLiteral("dubbel"), QStringLiteral("Geheim6"));
    RecordingClient second(port(), QStringLiteral("dubbel"), QStringLiteral("Geheim6"));
    ASSERT_TRUE(first.logIn());
    ASSERT_TRUE(second.logIn());
    EXPECT_EQ(first.loginResult(), 0);
    EXPECT_EQ(second.loginResult(), 0);
}

TEST_F(ClientSocketE2E, AnInactiveSystemRefusesLoginsWithCode5)
{
    // The refused client then logs in again on the same connection after system on, showing that a
    // code 5 refusal leaves the connection usable.
    ASSERT_EQ(server->command(QStringLiteral("system off")), QStringLiteral("ok: system off"));
    RecordingClient client(port(), QStringLiteral("piet"), QStringLiteral("Geheim1"));
    ASSERT_TRUE(client.logIn());
    EXPECT_EQ(client.loginResult(), 5);
    // Switching back on matters beyond this test, because the server process is shared by the
    // whole suite.
    ASSERT_EQ(server->command(QStringLiteral("system on")), QStringLiteral("ok: system on"));
    ASSERT_TRUE(client.logIn());
    EXPECT_EQ(client.loginResult(), 0);
}

TEST_F(ClientSocketE2E, ConsoleCommandsReachLoggedInClientsAsBroadcastsInOrder)
{
    RecordingClient piet(port(), QStringLiteral("piet"), QStringLiteral("Geheim1"));
    // Kept open after its code 2 refusal only to show that it hears no broadcasts.
    RecordingClient refused(port(), QStringLiteral("piet"), QStringLiteral("fout"));
    ASSERT_TRUE(piet.logIn());
    ASSERT_TRUE(refused.logIn());
    ASSERT_EQ(refused.loginResult(), 2);

    // Four accepted commands give five broadcasts. The catalog command announces both its date and
    // the next catalog date, 06-06-2021, the day after. The console echoes dates with dashes,
    // while broadcasts use slashes.
    EXPECT_EQ(server->command(QStringLiteral("state 3")), QStringLiteral("ok: state 3"));
    EXPECT_EQ(server->command(QStringLiteral("catalog 05-06-2021")),
              QStringLiteral("ok: catalog 05-06-2021 06-06-2021"));
    EXPECT_EQ(server->command(QStringLiteral("nextmatch 14-06-2021 14:00")),
              QStringLiteral("ok: nextmatch 14-06-2021 14:00:00"));
    EXPECT_EQ(server->command(QStringLiteral("broadcast MATCH;1")),
              QStringLiteral("ok: broadcast MATCH;1"));
    // An out-of-range state and a date that does not exist are answered with text starting with
    // fout. The expected list below shows they send no broadcast.
    EXPECT_TRUE(server->command(QStringLiteral("state 7")).startsWith(QLatin1String("fout")));
    EXPECT_TRUE(
        server->command(QStringLiteral("catalog 31-02-2021")).startsWith(QLatin1String("fout")));

    // The list is compared whole, so both the order and the absence of extra broadcasts are
    // checked.
    ASSERT_TRUE(piet.waitForBroadcasts(5));
    EXPECT_EQ(piet.broadcasts,
              (QStringList{"APPMODE;3", "CATALOG;05/06/2021", "NEXTCATALOG;06/06/2021",
                           "NEXTMATCH;14/06/2021 14:00:00", "MATCH;1"}));
    // The round trip on the refused connection comes before its broadcast list is checked, so an
    // empty list is not just the result of not waiting.
    ASSERT_TRUE(roundTrip(refused.socket));
    EXPECT_TRUE(refused.broadcasts.isEmpty()) << "only logged-in sessions hear broadcasts";

    // A later login starts from the announced state.
    RecordingClient kees(port(), QStringLiteral("kees"), QStringLiteral("Geheim2"));
    ASSERT_TRUE(kees.logIn());
    // The later client sees state 3 and the announced dates in its login parameters, not only
    // through broadcasts.
    EXPECT_EQ(kees.params.paramByName(u"ServerMode").asInteger(), 3);
    EXPECT_EQ(Rtl::formatDate(kees.params.paramByName(u"CatalogDate").asDateTime()),
              QStringLiteral("05-06-2021"));
    EXPECT_EQ(Rtl::formatDateTime(kees.params.paramByName(u"NextMatch").asDateTime()),
              QStringLiteral("14-06-2021 14:00:00"));
    // Puts the shared server back into state 1 for the tests that follow; its answer is not
    // checked.
    server->command(QStringLiteral("state 1"));
}

TEST_F(ClientSocketE2E, BuyerLimitGoesOnlyToThatUser)
{
    RecordingClient piet(port(), QStringLiteral("piet"), QStringLiteral("Geheim1"));
    RecordingClient kees(port(), QStringLiteral("kees"), QStringLiteral("Geheim2"));
    ASSERT_TRUE(piet.logIn());
    ASSERT_TRUE(kees.logIn());
    // Coded messages 3 and 100 from the client are taken without harm.
    piet.socket.sendCodedMessage(3, QString());
    piet.socket.sendCodedMessage(100, QString());
    // The answer reports the sessions reached: one, although two users are logged in.
    EXPECT_EQ(server->command(QStringLiteral("limit piet T 150000 200000")),
              QStringLiteral("ok: limit naar 1 sessie(s)"));
    EXPECT_TRUE(
        server->command(QStringLiteral("limit piet T abc 2")).startsWith(QLatin1String("fout")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !piet.coded.isEmpty(); }, 5000));
    // The limit reaches its user as coded message 2, with its three fields joined by semicolons;
    // the exact list also shows the refused limit command sent nothing.
    EXPECT_EQ(piet.coded, (QList<std::pair<int, QString>>{{2, QStringLiteral("T;150000;200000")}}));
    // The round trip on the other user's connection comes before checking that it received no
    // coded message.
    ASSERT_TRUE(roundTrip(kees.socket));
    EXPECT_TRUE(kees.coded.isEmpty());
    // The coded messages 3 and 100 sent earlier did not make the server close this connection.
    EXPECT_TRUE(piet.socket.isActive());
}

TEST_F(ClientSocketE2E, ConnectsByHostNameAndReportsAFailedConnection)
{
    // Connects through a host name instead of an address; the first recorded status is expected to
    // have its flag set.
    RecordingClient byName(port(), QStringLiteral("piet"), QStringLiteral("Geheim1"),
                           QStringLiteral("localhost"));
    ASSERT_TRUE(byName.logIn());
    EXPECT_EQ(byName.loginResult(), 0);
    ASSERT_FALSE(byName.statuses.isEmpty());
    EXPECT_TRUE(byName.statuses.first().first);
    byName.socket.close();
    ASSERT_TRUE(byName.waitForInactive());

    // Nothing listens on a port that was just freed.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The probe takes a free local port and closes it at once, so the client connects to a port
    // that was free a moment ago.
    const quint16 freePort = probe.serverPort();
    probe.close();
    RecordingClient nowhere(freePort, QStringLiteral("piet"), QStringLiteral("Geheim1"));
    // open() is called without logIn, so only the failed connect is observed.
    nowhere.socket.open();
    ASSERT_TRUE(nowhere.waitForInactive());
    // The failure is recorded as a status with a non-empty message, and no answer was counted.
    EXPECT_FALSE(nowhere.statuses.last().second.isEmpty());
    EXPECT_EQ(nowhere.answers, 0);
    // After the failed connect, both a request and a coded message throw ConnectionError.
    EXPECT_THROW(nowhere.socket.request(QCborMap{{QLatin1String("t"), QLatin1String("open")}}),
                 ConnectionError);
    EXPECT_THROW(nowhere.socket.sendCodedMessage(100, QString()), ConnectionError);
}

TEST_F(ClientSocketE2E, BadInputClosesOnlyThatConnection)
{
    RecordingClient witness(port(), QStringLiteral("piet"), QStringLiteral("Geheim1"));
    ASSERT_TRUE(witness.logIn());
    ASSERT_EQ(witness.loginResult(), 0);

    // Builds a frame by hand: a four-byte big-endian payload length, then the payload as given
    // with no compression. This lets each case be broken at one chosen layer.
    auto frameOf = [](const QByteArray &payload) {
        QByteArray frame(4, Qt::Uninitialized);
        qToBigEndian(quint32(payload.size()), frame.data());
        return frame + payload;
    };
    QCborMap unknown{{QLatin1String("t"), QLatin1String("launchmissiles")}};
    QCborMap noType{{QLatin1String("id"), 1}};
    QCborMap requestWithoutId{{QLatin1String("t"), QLatin1String("login")}};
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // Each case passes every layer before the one it breaks: the length header, decompression,
    // CBOR decoding, the map shape, the message type and nesting depth. deflateBytes and
    // encodeFrame are used where the earlier layers must succeed.
    const Case cases[] = {
        {"frame over the limit", QByteArray::fromHex("7fffffff") + QByteArray(1000, 'x')},
        {"zero length", QByteArray(4, '\0') + "more"},
        {"not zlib", frameOf("GET / HTTP/1.0\r\n\r\n")},
        {"not cbor", frameOf(deflateBytes("\xff\xfe\xfd"))},
        {"cbor but no map", frameOf(deflateBytes(QCborValue(42).toCbor()))},
        {"map without type", frameOf(deflateBytes(QCborValue(noType).toCbor()))},
        {"unknown message", encodeFrame(unknown)},
        {"nested beyond reason", frameOf(deflateBytes(QByteArray::fromHex("a261746178616e") +
                                                      QByteArray(200000, '\x81') + "\x01"))},
    };
    for (const Case &c : cases) {
        // A plain QTcpSocket sends the bytes unchanged, without the client socket's own framing.
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, port());
        ASSERT_TRUE(raw.waitForConnected(5000)) << c.name;
        raw.write(c.bytes);
        raw.flush();
        // Passes only if the server itself closes the connection within 5000 ms; the test never
        // closes it.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 5000))
            << c.name << ": the server keeps a connection that sent bad input";
    }
    // A frame cut off by the client going away, and a login message missing its fields.
    {
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, port());
        ASSERT_TRUE(raw.waitForConnected(5000));
        raw.write(encodeFrame(requestWithoutId));
        // Nine bytes is less than the whole frame, so the server is left with a partial frame when
        // the client goes.
        raw.write(encodeFrame(unknown).left(9));
        raw.flush();
        // The answer to the login shows the server has read from this connection.
        ASSERT_TRUE(raw.waitForReadyRead(5000));
        // abort drops the connection at once, leaving the server a frame it can never complete.
        raw.abort();
    }

    // After all the bad connections, the process is still up. The earlier session still hears a
    // new broadcast, and a fresh login succeeds.
    ASSERT_TRUE(server->isRunning());
    EXPECT_EQ(server->command(QStringLiteral("broadcast NOG;HIER")),
              QStringLiteral("ok: broadcast NOG;HIER"));
    ASSERT_TRUE(witness.waitForBroadcasts(1));
    EXPECT_EQ(witness.broadcasts.last(), QStringLiteral("NOG;HIER"));
    EXPECT_TRUE(witness.socket.isActive());
    RecordingClient later(port(), QStringLiteral("kees"), QStringLiteral("Geheim2"));
    ASSERT_TRUE(later.logIn());
    EXPECT_EQ(later.loginResult(), 0);
}

TEST_F(ClientSocketE2E, AnUnknownRequestEndsInABrokenConnectionNotACrash)
{
    RecordingClient client(port(), QStringLiteral("piet"), QStringLiteral("Geheim1"));
    ASSERT_TRUE(client.logIn());
    // An unknown request type from a logged-in client makes the server drop the connection, so the
    // call fails with ConnectionError within its 5000 ms.
    EXPECT_THROW(
        client.socket.request(QCborMap{{QLatin1String("t"), QLatin1String("nosuchrequest")}}, 5000),
        ConnectionError);
    EXPECT_TRUE(client.waitForInactive());
}
