// The server core in process, reached over TCP: what needs the server's inside (a short keep-alive
// time, a database without users, handler failures) or console commands without a console.

#include "platform/net/recordingclient.h"
#include "platform/net/testserver.h"

#include "core/appserver.h"
#include "core/console.h"
#include "core/request.h"
#include "core/serverhost.h"
#include "core/session.h"
#include "platform/net/errors.h"
#include "platform/net/frame.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// Tests never name a port: they read the one in use back through host->port(). The two flags
// passed to start are used as they stand, the same for every test.
std::unique_ptr<Server::ServerHost> startServer(const QString &db,
                                                const Server::Limits &limits = Server::Limits())
{
    Server::StartOptions options;
    options.databaseFile = db;
    options.limits = limits;
    auto host = std::make_unique<Server::ServerHost>(options);
    host->start(0, false, true);
    return host;
}

// A bare connection that sends piet's login and whatever follows without waiting for answers.
void sendLogin(QTcpSocket &raw, quint16 port)
{
    // ASSERT_TRUE in a void helper returns only from the helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test when the connect fails.
    raw.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(raw.waitForConnected(5000));
    // Only the login frame is written here. The caller decides when to read the answer, or whether
    // to read it at all, which is what the backpressure tests need.
    raw.write(Net::encodeFrame(QCborMap{{QLatin1String("t"), QLatin1String("login")},
                                        {QLatin1String("user"), QLatin1String("piet")},
                                        {QLatin1String("password"), QLatin1String("Geheim1")}}));
}

// A database with the one user jan (password "x"), with or without the column that lets a user
// log in more than once (set for him where it exists).
void createJan(const QString &db, bool multiLoginColumn)
{
    // The table is built by hand so its columns are exactly these. The %1 placeholder adds
    // usrmultilogin only when asked for, so the row below carries 11 values with that column and
    // 10 without it.
    Server::Database d(db);
    d.exec(QStringLiteral("CREATE TABLE TBLUSERS (usrid INTEGER PRIMARY KEY, usrloginname TEXT, "
                          "usrpasswordhash TEXT, usrname TEXT, usrinitials TEXT, usrLevel INTEGER, "
                          "usraccounttype INTEGER, usrActive INTEGER, usrVervallen INTEGER, "
                          "usrstatus INTEGER%1)")
               .arg(multiLoginColumn ? QStringLiteral(", usrmultilogin INTEGER") : QString()));
    // Without the column, usrActive, usrVervallen and usrstatus are NULL, and the test using that
    // case still expects jan's first login to give 0. With the column, the last value 1 sets
    // usrmultilogin for jan.
    Server::Statement st = d.prepare(
        multiLoginColumn
            ? QStringLiteral(
                  "INSERT INTO TBLUSERS VALUES (1, 'jan', ?1, 'Jan', 'j', 1, 4, 1, 0, 0, 1)")
            : QStringLiteral("INSERT INTO TBLUSERS VALUES (1, 'jan', ?1, 'Jan', 'j', 1, 4, NULL, "
                             "NULL, NULL)"));
    // The second argument is the iteration count; the PasswordHash test shows it in the stored
    // string. A count of 10 keeps hashing fast in tests.
    st.bindText(1, Server::hashPassword(QStringLiteral("x"), 10));
    st.run();
}

} // namespace

// piet logs in on a raw socket and then stays silent with the socket open, under a 400 ms
// keep-alive timeout. Until the server closes that session, a second login as piet gets 4.
// Afterwards it gets 0. Meanwhile kees, who sends coded message 100 every 100 ms, must stay
// connected.
TEST(AppServer, ASilentSessionExpiresAndNoLongerLocksItsUserOut)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("k.db"));
    TestServer::createUsers(db);
    auto host = startServer(db);
    // This is set before any client connects.
    host->run([](Server::AppServer &s) { s.setKeepAliveTimeoutMs(400); });

    // A client that logged in and then hangs: it never sends again, its socket stays open.
    QTcpSocket hung;
    hung.connectToHost(QHostAddress::LocalHost, host->port());
    ASSERT_TRUE(hung.waitForConnected(5000));
    QCborMap login{{QLatin1String("t"), QLatin1String("login")},
                   {QLatin1String("user"), QLatin1String("piet")},
                   {QLatin1String("password"), QLatin1String("Geheim1")}};
    hung.write(Net::encodeFrame(login));
    // Waiting for the login answer makes sure piet counts as logged in before he goes silent.
    // Without it, the check against 'again' below could run before the server knows of piet.
    ASSERT_TRUE(hung.waitForReadyRead(5000));

    // A live client keeps itself alive with coded message 100.
    RecordingClient alive(host->port(), QStringLiteral("kees"), QStringLiteral("Geheim2"));
    ASSERT_TRUE(alive.logIn());
    ASSERT_EQ(alive.loginResult(), 0);
    RecordingClient again(host->port(), QStringLiteral("piet"), QStringLiteral("Geheim1"));
    ASSERT_TRUE(again.logIn());
    // The hung session still holds piet, so this login is refused.
    EXPECT_EQ(again.loginResult(), 4);

    // The live one sends a sign of life every 100 ms while the hung one is closed, and for
    // over three of its own timeouts.
    QTimer keepAlive;
    QObject::connect(&keepAlive, &QTimer::timeout,
                     [&] { alive.socket.sendCodedMessage(100, QString()); });
    keepAlive.start(100);
    QElapsedTimer t;
    t.start();
    // The 1500 ms floor is more than three 400 ms timeouts. The live client must therefore outlast
    // several timeout periods, not only the moment the hung socket drops.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return hung.state() == QAbstractSocket::UnconnectedState && t.elapsed() >= 1500; },
        20000))
        << "the hung session was not closed";
    keepAlive.stop();
    EXPECT_TRUE(alive.socket.isActive());
    // The same client object logs in again, now that the hung session no longer holds piet.
    ASSERT_TRUE(again.logIn());
    EXPECT_EQ(again.loginResult(), 0);
}

// The database file has no TBLUSERS table, so the login cannot be checked against users. The test
// expects result 6, an unverified client, and still all 13 parameters in the answer.
TEST(AppServer, ALoginThatCannotBeCheckedAnswersGeneralError)
{
    QTemporaryDir dir;
    auto host = startServer(dir.filePath(QStringLiteral("empty.db"))); // no TBLUSERS
    RecordingClient client(host->port(), QStringLiteral("piet"), QStringLiteral("Geheim1"));
    ASSERT_TRUE(client.logIn());
    EXPECT_EQ(client.loginResult(), 6);
    EXPECT_FALSE(client.verified);
    EXPECT_EQ(client.params.count(), 13);
}

// Two clients log in as jan when the table has no usrmultilogin column. The first gets 0 even
// though its status columns are NULL; the second gets 4.
TEST(AppServer, WithoutAMultiLoginColumnNobodyLogsInTwice)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("m.db"));
    createJan(db, false);
    auto host = startServer(db);
    RecordingClient first(host->port(), QStringLiteral("jan"), QStringLiteral("x"));
    RecordingClient second(host->port(), QStringLiteral("jan"), QStringLiteral("x"));
    ASSERT_TRUE(first.logIn());
    ASSERT_TRUE(second.logIn());
    EXPECT_EQ(first.loginResult(), 0) << "null status columns block nobody";
    EXPECT_EQ(second.loginResult(), 4);
}

// jan has usrmultilogin set and the bound is two sessions per user. The third login gets 4. Once
// the first client is destroyed, the wait polls the server until exactly one logged-in session is
// left (the second client; the refused third is not logged in). Only then does the third client
// retry and get 0; retrying before the server notices the close could still hit the bound.
TEST(AppServer, AUserWhoMayLogInMoreThanOnceHasABoundedNumberOfSessions)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("s.db"));
    createJan(db, true);
    Server::Limits limits;
    limits.sessionsPerUser = 2;
    auto host = startServer(db, limits);
    std::vector<std::unique_ptr<RecordingClient>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<RecordingClient>(host->port(), QStringLiteral("jan"),
                                                            QStringLiteral("x")));
        ASSERT_TRUE(clients.back()->logIn());
    }
    EXPECT_EQ(clients.at(0)->loginResult(), 0);
    EXPECT_EQ(clients.at(1)->loginResult(), 0);
    EXPECT_EQ(clients.at(2)->loginResult(), 4) << "past the bound: as one already logged in";
    // A session that closes makes room.
    clients.front().reset();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            int open = 0;
            host->run([&](Server::AppServer &s) {
                for (Server::Session *session : s.sessions())
                    open += session->isLoggedIn() ? 1 : 0;
            });
            return open == 1;
        },
        5000));
    ASSERT_TRUE(clients.back()->logIn());
    EXPECT_EQ(clients.back()->loginResult(), 0);
}

TEST(AppServer, ConsoleCommandsCheckTheirArguments)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("c.db"));
    TestServer::createUsers(db);
    auto host = startServer(db);
    // Each console line is paired with its exact reply, and the empty line gives an empty reply.
    // The checks at the end depend on the last accepted command of each kind in this table. That
    // means state 0 (the command name matches without regard to case) and catalog 05-06-2021
    // (slashes accepted, the reply written with dashes). 29-02-2021 is refused because 2021 has no
    // 29 February. The limit for piet passes its argument checks and fails only because no client
    // is logged in here.
    struct Case
    {
        const char *line;
        const char *reply;
    };
    const Case cases[] = {
        {"state 2", "ok: state 2"},
        {"STATE 0", "ok: state 0"},
        {"state 4", "fout: status '4' bestaat niet, kies 0, 1, 2 of 3 (gebruik: state 0|1|2|3)"},
        {"state -1", "fout: status '-1' bestaat niet, kies 0, 1, 2 of 3 (gebruik: state 0|1|2|3)"},
        {"state 1x", "fout: status '1x' bestaat niet, kies 0, 1, 2 of 3 (gebruik: state 0|1|2|3)"},
        {"state", "fout: status '' bestaat niet, kies 0, 1, 2 of 3 (gebruik: state 0|1|2|3)"},
        {"catalog 05/06/2021 07-06-2021", "ok: catalog 05-06-2021 07-06-2021"},
        {"catalog 29-02-2021", "fout: '29-02-2021' is geen datum of twee datums (gebruik: catalog "
                               "DD-MM-YYYY [DD-MM-YYYY])"},
        {"nextmatch 14-06-2021 14:00:30", "ok: nextmatch 14-06-2021 14:00:30"},
        {"nextmatch 25:00", "fout: '25:00' is geen datum en tijd (gebruik: nextmatch [DD-MM-YYYY] "
                            "HH:MM[:SS])"},
        {"limit piet X 1 2", "fout: 'X' is geen T of F (gebruik: limit LOGIN T|F CENTS CENTS)"},
        {"limit piet T 1", "fout: limit verwacht vier delen, niet 3 (gebruik: limit LOGIN T|F "
                           "CENTS CENTS)"},
        {"limit piet F -5 99999999999",
         "fout: gebruiker 'piet' is niet aangemeld; niets verstuurd"},
        {"limit niemand F 1 2", "fout: gebruiker 'niemand' bestaat niet; niets verstuurd"},
        {"broadcast", "fout: broadcast zonder tekst (gebruik: broadcast TEXT)"},
        {"system maybe", "fout: 'maybe' is geen on of off (gebruik: system on|off)"},
        {"newsletter", "fout: '' is geen on of off (gebruik: newsletter on|off)"},
        {"newsletter aan", "fout: 'aan' is geen on of off (gebruik: newsletter on|off)"},
        {"version 5.5.0.0", "fout: version verwacht een versie en een locatie (gebruik: version "
                            "VERSION LOCATION)"},
        {"version 5.x https://a.nl", "fout: '5.x' is geen versie zoals 5.4.0.0 (gebruik: version "
                                     "VERSION LOCATION)"},
        {"version 1.2.3.4.5 https://a.nl", "fout: '1.2.3.4.5' is geen versie zoals 5.4.0.0 "
                                           "(gebruik: version VERSION LOCATION)"},
        {"", ""},
    };
    // Each command is executed through host->run, which hands executeConsoleCommand the running
    // AppServer.
    for (const Case &c : cases) {
        QString reply;
        host->run([&](Server::AppServer &s) {
            reply = Server::executeConsoleCommand(s, QString::fromUtf8(c.line));
        });
        EXPECT_EQ(reply.toStdString(), c.reply) << c.line;
    }
    QString unknown;
    host->run([&](Server::AppServer &s) {
        unknown = Server::executeConsoleCommand(s, QStringLiteral("reboot"));
    });
    // Only the fixed start of the reply is compared. The list of commands after it can change
    // without breaking the test.
    EXPECT_TRUE(unknown.startsWith(QLatin1String("fout: onbekende opdracht 'reboot'; opdrachten:")))
        << unknown.toStdString();
    // The refused commands between the accepted ones have left no mark on the state.
    host->run([](Server::AppServer &s) {
        EXPECT_EQ(s.state().auctionState, 0);
        EXPECT_EQ(Rtl::formatDate(s.state().catalogDate), QStringLiteral("05-06-2021"));
        EXPECT_EQ(Rtl::formatDateTime(s.state().nextMatch), QStringLiteral("14-06-2021 14:00:30"));
    });
}

// The demo state is expected to be a trading day: the catalog for today, the next catalog
// tomorrow, state 1, a 60-minute trade period, a next match on a later day than now, and some
// helpdesk text.
TEST(AppServer, DemoDefaultsDescribeATradingDay)
{
    const Server::ServerState s = Server::ServerState::demoDefaults();
    const Rtl::DateTime now = Rtl::DateTime::now();
    EXPECT_EQ(s.catalogDate.date(), QDate::currentDate());
    EXPECT_EQ(s.nextCatalogDate.date(), QDate::currentDate().addDays(1));
    EXPECT_EQ(s.auctionState, 1);
    EXPECT_EQ(s.tradePeriodMinutes, 60);
    EXPECT_GT(s.nextMatch.days, now.days);
    EXPECT_FALSE(s.helpdeskText.isEmpty());
}

// A logged-in client exists, then a second raw socket sends an echo request without logging in.
// Its id is the text "one" rather than an integer. The server must drop that connection and leave
// exactly one session, the logged-in client's.
TEST(AppServer, ARequestWithoutAnIdClosesTheConnection)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("i.db"));
    TestServer::createUsers(db);
    auto host = startServer(db);
    host->run([](Server::AppServer &s) {
        s.addHandler(QStringLiteral("echo"), [](Server::Request &, Net::MessageWriter &) {});
    });
    RecordingClient client(host->port(), QStringLiteral("piet"), QStringLiteral("Geheim1"));
    ASSERT_TRUE(client.logIn());
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, host->port());
    ASSERT_TRUE(raw.waitForConnected(5000));
    raw.write(Net::encodeFrame(QCborMap{{QLatin1String("t"), QLatin1String("echo")},
                                        {QLatin1String("id"), QLatin1String("one")}}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 5000));
    int open = 0;
    host->run([&](Server::AppServer &s) { open = int(s.sessions().size()); });
    EXPECT_EQ(open, 1);
}

// The handler produces 30000 rows of 4096 random bytes, about 123 MB that cannot be compressed,
// against a 256 KiB bound on queued bytes. made is an atomic behind a shared_ptr. The handler
// captures it by value and counts rows as it makes them, and the test reads the count after the
// connection drops.
TEST(AppServer, AClientThatStopsReadingMidAnswerIsClosedAndTheAnswerStops)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("q.db"));
    TestServer::createUsers(db);
    Server::Limits limits;
    limits.queuedBytes = 256 * 1024;
    auto host = startServer(db, limits);
    constexpr int Rows = 30000; // 4 KiB each that do not compress: far more than any buffer
    auto made = std::make_shared<std::atomic<int>>(0);
    host->run([made](Server::AppServer &s) {
        s.addHandler(QStringLiteral("flood"), [made](Server::Request &, Net::MessageWriter &w) {
            w.addFields({{QStringLiteral("noise"), Net::DataType::Blob, 0, false}});
            w.beginRows();
            // A fixed seed makes the noise the same on every run. Being random, it still does not
            // compress.
            QRandomGenerator rng(7);
            QList<quint32> noise(1024);
            for (int i = 0; i < Rows; ++i) {
                rng.fillRange(noise.data(), noise.size());
                w.beginRow(1);
                w.writeBytes(QByteArrayView(reinterpret_cast<const char *>(noise.constData()),
                                            noise.size() * 4));
                w.endRow();
                ++*made;
            }
            w.endRows();
        });
    });

    QTcpSocket raw;
    // With a 4096-byte read buffer, the QTcpSocket stops taking data from the system once that
    // much is buffered. From the server's side, the client stops reading.
    raw.setReadBufferSize(4096);
    ASSERT_NO_FATAL_FAILURE(sendLogin(raw, host->port()));
    // The login answer is awaited before the flood request is sent.
    ASSERT_TRUE(raw.waitForReadyRead(5000));
    raw.write(Net::encodeFrame(
        QCborMap{{QLatin1String("t"), QLatin1String("flood")}, {QLatin1String("id"), 1}}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 20000))
        << "a reader that stopped kept its connection";
    // The rest of the answer is not made for nobody.
    const int soFar = *made;
    // The handler must have stopped before making all its rows, and the server must still accept a
    // new client.
    EXPECT_LT(soFar, Rows);
    RecordingClient other(host->port(), QStringLiteral("kees"), QStringLiteral("Geheim2"));
    ASSERT_TRUE(other.logIn());
    EXPECT_EQ(other.loginResult(), 0);
}

// Thirty-two 1 MiB answers (32 MiB) go to a client that does not read, against a 4 MiB queue bound
// and a 64 KiB pause. The server is expected to hold back starting requests rather than queue them
// all and close the connection. Meanwhile kees's echo requests must still be answered, and once
// the raw client reads, all 32 answers must arrive in id order.
TEST(AppServer, AClientThatDoesNotReadWaitsForItsAnswersWithoutStallingOthers)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("u.db"));
    TestServer::createUsers(db);
    Server::Limits limits;
    limits.queuedBytes = 4 * 1024 * 1024;
    limits.outputPauseBytes = 64 * 1024;
    limits.readThreads = 2;
    auto host = startServer(db, limits);
    // 1 MiB answers that do not compress, far more of them than the system's socket buffers and
    // the bound on unread output take: made all at once, they would close the connection.
    constexpr int Requests = 32;
    host->run([](Server::AppServer &s) {
        s.addHandler(QStringLiteral("big"), [](Server::Request &, Net::MessageWriter &w) {
            // 256 Ki quint32 values make 1 MiB of noise per answer.
            QList<quint32> noise(256 * 1024);
            QRandomGenerator(7).fillRange(noise.data(), noise.size());
            w.add(QStringLiteral("noise"),
                  QByteArray(reinterpret_cast<const char *>(noise.constData()), noise.size() * 4));
        });
        s.addHandler(QStringLiteral("echo"), [](Server::Request &, Net::MessageWriter &) {});
    });

    QTcpSocket raw;
    raw.setReadBufferSize(4096);
    ASSERT_NO_FATAL_FAILURE(sendLogin(raw, host->port()));
    // All requests are written at once, and the raw socket reads nothing yet.
    for (int id = 1; id <= Requests; ++id)
        raw.write(Net::encodeFrame(
            QCborMap{{QLatin1String("t"), QLatin1String("big")}, {QLatin1String("id"), id}}));

    RecordingClient other(host->port(), QStringLiteral("kees"), QStringLiteral("Geheim2"));
    ASSERT_TRUE(other.logIn());
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(other.socket.request({{QLatin1String("t"), QLatin1String("echo")}}));

    // Once it reads, every answer comes, in order.
    raw.setReadBufferSize(0);
    Net::FrameReader reader;
    qint64 lastId = 0;
    int answers = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // readFrom takes what has arrived; next returns each complete frame, which is inflated
            // and decoded. Only frames whose t is answer are counted, and each must carry the next
            // id. The wait also ends early if the connection drops, so a failure does not take the
            // full 60 s.
            reader.readFrom(raw);
            while (auto payload = reader.next()) {
                const QCborMap m = Net::decodeMessage(Net::inflateBytes(*payload));
                if (m.value(QLatin1String("t")).toString() != QLatin1String("answer"))
                    continue;
                EXPECT_EQ(m.value(QLatin1String("id")).toInteger(), lastId + 1);
                lastId = m.value(QLatin1String("id")).toInteger();
                ++answers;
            }
            return answers == Requests || raw.state() == QAbstractSocket::UnconnectedState;
        },
        60000));
    EXPECT_EQ(answers, Requests) << "the connection of a client that did not read was closed";
}

// With default limits, 48 answers of 512 KiB (24 MiB) go to a client that does not read. The
// streaming handler records the session socket's bytesToWrite each time a request starts. At the
// end, no recorded value may exceed outputPauseBytes: no request started while more than the pause
// waited unread.
TEST(AppServer, ARequestStartsOnlyWhileItsClientHoldsNoMoreThanThePauseUnread)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("p.db"));
    TestServer::createUsers(db);
    const Server::Limits limits;
    auto host = startServer(db, limits);
    // Answers that do not compress, far more of them than the system's socket buffers take.
    constexpr int Requests = 48;
    constexpr qsizetype AnswerBytes = 512 * 1024;
    // bytesToWrite is what the session's QTcpSocket still holds unwritten. Here that is what the
    // client has not read, since its side stopped taking data.
    const auto unreadOf = [](Server::Session &session) {
        return session.findChild<QTcpSocket *>()->bytesToWrite();
    };
    auto unreadAtStart = std::make_shared<QList<qint64>>();
    host->run([&](Server::AppServer &s) {
        QList<quint32> noise(AnswerBytes / 4);
        QRandomGenerator(7).fillRange(noise.data(), noise.size());
        // The noise is made once and copied into the handler, so every answer carries the same 512
        // KiB.
        const QByteArray bytes(reinterpret_cast<const char *>(noise.constData()), AnswerBytes);
        s.addStreamingHandler(QStringLiteral("big"), [unreadAtStart, unreadOf, bytes](
                                                         Server::Session &session, const QCborMap &,
                                                         Net::MessageWriter &w) {
            unreadAtStart->append(unreadOf(session));
            w.add(QStringLiteral("noise"), bytes);
        });
    });

    QTcpSocket raw;
    raw.setReadBufferSize(4096);
    ASSERT_NO_FATAL_FAILURE(sendLogin(raw, host->port()));
    for (int id = 1; id <= Requests; ++id)
        raw.write(Net::encodeFrame(
            QCborMap{{QLatin1String("t"), QLatin1String("big")}, {QLatin1String("id"), id}}));
    // Once more than the pause waits unread, nothing starts before the client reads.
    const auto unread = [&] {
        qint64 most = 0;
        host->run([&](Server::AppServer &s) {
            for (Server::Session *session : s.sessions())
                most = std::max(most, unreadOf(*session));
        });
        return most;
    };
    // This proves the pause was actually exceeded. Without it, the final check that nothing
    // started above the pause would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unread() > limits.outputPauseBytes; }, 20000));

    raw.setReadBufferSize(0);
    Net::FrameReader reader;
    int answers = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            reader.readFrom(raw);
            while (auto payload = reader.next()) {
                const QCborMap m = Net::decodeMessage(Net::inflateBytes(*payload));
                if (m.value(QLatin1String("t")).toString() == QLatin1String("answer"))
                    ++answers;
            }
            return answers == Requests || raw.state() == QAbstractSocket::UnconnectedState;
        },
        60000));
    EXPECT_EQ(answers, Requests);
    qint64 most = 0;
    host->run([&](Server::AppServer &) {
        for (const qint64 n : *unreadAtStart)
            most = std::max(most, n);
    });
    EXPECT_LE(most, limits.outputPauseBytes);
}
