// appserver tried as a hostile client would, over TCP: each row replays one way in which a
// logged-in user could read others' data, change what others see, or stall the server, and checks
// that it is refused with a clear text or sees only the session's own rows. Short limits keep it
// quick; the defaults are the same code with longer times.

#include "server/hostileframes.h"
#include "server/wireclient.h"
#include "support/loginprobe.h"

#include "platform/net/frame.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using WireTest::Client;
using WireTest::errorOf;

const QString Bids = QStringLiteral("dmXBQ.apBidsFilteredKoper");
const QString Lots = QStringLiteral("dmXBQ.apSupplyFilteredKoper");

// The short limits of the server under test.
const QStringList shortLimits = {
    QStringLiteral("--statement-ms"),     QStringLiteral("300"),
    QStringLiteral("--frame-ms"),         QStringLiteral("500"),
    QStringLiteral("--login-timeout-ms"), QStringLiteral("800"),
    QStringLiteral("--login-window-ms"),  QStringLiteral("10000"),
    QStringLiteral("--queued-bytes"),     QStringLiteral("1000000"),
    QStringLiteral("--answer-bytes"),     QStringLiteral("1000000"),
};

QCborMap exec(const QString &procedure, const QList<std::pair<const char *, QVariant>> &params)
{
    Net::ParamList list;
    for (const auto &[name, value] : params) {
        const bool text = value.typeId() == QMetaType::QString;
        list.add(QString::fromLatin1(name), text ? Net::DataType::String : Net::DataType::Integer)
            .setValue(value);
    }
    return {{QStringLiteral("t"), QStringLiteral("exec")},
            {QStringLiteral("procedure"), procedure},
            {QStringLiteral("params"), list.toCbor()}};
}

const char *const bidFields[] = {"bidid",    "bidsupplyid",  "biduserid",        "bidamount",
                                 "bidprice", "bidsendtoxbq", "bidcommissionair", "bidactive"};

// An insert, or with `oldRow` an update, of one bid in the fields above.
QCborMap applyBid(const QCborArray &newRow, const QCborValue &oldRow = nullptr)
{
    QCborArray fields;
    for (const char *name : bidFields)
        fields.append(QString::fromLatin1(name));
    QCborMap change{
        {QStringLiteral("op"), oldRow.isNull() ? QStringLiteral("i") : QStringLiteral("u")},
        {QStringLiteral("old"), oldRow},
        {QStringLiteral("new"), newRow}};
    return {{QStringLiteral("t"), QStringLiteral("apply")},
            {QStringLiteral("provider"), Bids},
            {QStringLiteral("fields"), fields},
            {QStringLiteral("changes"), QCborArray{change}}};
}

// The one statement that is sure to give one row: the client's query of its own user record.
QString ownRecord(const Client &client)
{
    return QStringLiteral("SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = %1")
        .arg(client.userId());
}

std::unique_ptr<QTcpSocket> rawConnection(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket->waitForConnected(5000));
    return socket;
}

// Runs `act` every `ms` milliseconds from the event loop while it lives, for a client that sends
// at a pace while the test waits on what the server does.
class Every
{
public:
    Every(int ms, std::function<void()> act)
    {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(act));
        m_timer.start(ms);
    }

private:
    QTimer m_timer;
};

bool closedWithin(QTcpSocket &socket, int ms)
{
    return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
}

class Findings : public WireTest::Suite
{
protected:
    static void SetUpTestSuite() { startServer(shortLimits); }
};

// Every row is one finding: what a hostile session tries, and the sound outcome.
TEST_F(Findings, EachIsRefusedOrSeesOnlyTheSessionsOwnRows)
{
    const quint16 port = s_server->port();
    const struct
    {
        int finding;
        const char *what;
        std::function<void()> replay;
    } findings[] = {
        {1, "client SQL without the owner columns sees only own rows",
         [&] {
             auto abonnee = logIn("abonnee");
             EXPECT_EQ(abonnee
                           ->sql(QStringLiteral(
                               "select usrloginname, usraddress, usrtelnr, usremail from TBLUSERS"))
                           .rows.size(),
                       1);
             auto koper = logIn("koper");
             const CapturedDataset own = koper->sql(
                 QStringLiteral("select bidid, biduserid, bidcommissionair from VWALLBIDS"));
             ASSERT_FALSE(own.rows.isEmpty());
             for (const QCborArray &row : own.rows)
                 EXPECT_TRUE(row.at(1).toInteger() == 1 || row.at(2).toInteger() == 1);
             EXPECT_EQ(koper
                           ->sql(QStringLiteral("select bidid, bidprice, bidamount, usrname from "
                                                "VWALLBIDS"))
                           .rows.size(),
                       own.rows.size());
             EXPECT_EQ(koper->open(Bids, 1, {}, QStringLiteral("select bidid from VWALLBIDS"))
                           .rows.size(),
                       own.rows.size());
             EXPECT_FALSE(errorOf([&] {
                              koper->sql(
                                  QStringLiteral("select group_concat(bidprice) from VWALLBIDS"));
                          }).isEmpty());
             EXPECT_TRUE(
                 errorOf([&] {
                     koper->request(
                         {{QStringLiteral("t"), QStringLiteral("blob")},
                          {QStringLiteral("sql"),
                           QStringLiteral("select usremail from TBLUSERS where usrid = 2")}});
                 }).startsWith(QLatin1String("Geen toegang")));
             for (const char *sql : {"select * from main.VWALLBIDS", "select * from TBLBIDS",
                                     "with VWALLBIDS as (select * from TBLBIDS) select * from "
                                     "VWALLBIDS"})
                 EXPECT_FALSE(errorOf([&] { koper->sql(QString::fromUtf8(sql)); }).isEmpty())
                     << sql;
         }},
        {2, "functions: another user's remarks, native pointers",
         [&] {
             auto koper = logIn("koper");
             EXPECT_TRUE(errorOf([&] {
                             koper->sql(QStringLiteral("select *, fnGetHandHeldRemark(2, splid) "
                                                       "HandHeldRemark from vwSUPPLY"));
                         }).startsWith(QLatin1String("Geen toegang")));
             EXPECT_TRUE(errorOf([&] {
                             koper->sql(QStringLiteral("select fts3_tokenizer('simple')"));
                         }).startsWith(QLatin1String("Onbekende SQL-opdracht")));
         }},
        {3, "a broadcast filter that names nobody",
         [&] {
             auto koper = logIn("koper");
             for (const char *filter : {"", "splselldate>=01-01-2000"}) {
                 EXPECT_TRUE(errorOf([&] {
                                 koper->request(
                                     {{QStringLiteral("t"), QStringLiteral("register")},
                                      {QStringLiteral("provider"), Bids},
                                      {QStringLiteral("filter"), QString::fromLatin1(filter)}});
                             }).contains(QLatin1String("gebruiker")))
                     << filter;
                 EXPECT_FALSE(
                     errorOf([&] { koper->open(Bids, 1, QString::fromLatin1(filter)); }).isEmpty())
                     << filter;
             }
             // Another buyer's bid then never reaches this session.
             auto other = logIn("koper3");
             QCborMap bid = applyBid(
                 QCborArray{nullptr, WireTest::biddableLot(*koper), 8, 1, 50.0, false, 8, 1, 1});
             QCborArray fields = bid.value(QStringLiteral("fields")).toArray();
             fields.append(QStringLiteral("bidminamount"));
             bid.insert(QStringLiteral("fields"), fields);
             other->request(bid);
             koper->request(exec(QStringLiteral("spGetVersionInfo"), {}));
             EXPECT_TRUE(koper->broadcasts().isEmpty());
         }},
        {4, "values the client cannot produce",
         [&] {
             auto koper = logIn("koper");
             const CapturedDataset lots = koper->open(Lots, {});
             const qint64 lot = lots.value(0, QStringLiteral("splid")).toInteger();
             const QCborMap block =
                 exec(QStringLiteral("spGetBiedPercentage"),
                      {{"@sex", lots.value(0, QStringLiteral("splsex")).toString()},
                       {"@division", lots.value(0, QStringLiteral("spldivision")).toString()},
                       {"@cultivar", lots.value(0, QStringLiteral("splcultivar")).toString()},
                       {"@condition", lots.value(0, QStringLiteral("splcondition")).toString()},
                       {"@size", lots.value(0, QStringLiteral("splsize")).toString()}});
             const QCborValue before = koper->request(block).value(QStringLiteral("outputs"));
             const QCborValue bad[][2] = {
                 {-5, 80.0},
                 {1, 1e308},
                 {QStringLiteral("veel"), 80.0},
                 {1, QByteArray(1 << 20, 'x')},
             };
             for (const auto &values : bad) {
                 EXPECT_TRUE(errorOf([&] {
                                 koper->request(applyBid(QCborArray{nullptr, lot, 1, values[0],
                                                                    values[1], false, 1, 1}));
                             }).startsWith(QLatin1String("Waarde")));
             }
             EXPECT_FALSE(
                 errorOf([&] {
                     koper->request(applyBid(QCborArray{nullptr, lot, 1, 1, 80.0, false, 1, 77}));
                 }).isEmpty());
             EXPECT_EQ(koper->request(block).value(QStringLiteral("outputs")), before);
         }},
        {5, "logins: a refused second login, NUL bytes, an end buyer's either-or link",
         [&] {
             Client client(port, QStringLiteral("koper"));
             ASSERT_TRUE(client.verified());
             EXPECT_EQ(client.logIn(QStringLiteral("koper"), QStringLiteral("fout")), 2);
             EXPECT_TRUE(errorOf([&] {
                             client.sql(QStringLiteral("select 1"));
                         }).contains(QLatin1String("Niet aangemeld")));
             Client nul(port, QStringLiteral("koper"),
                        QStringLiteral("koper") + QChar(0) + QChar(0));
             EXPECT_EQ(nul.loginResult(), 2);

             auto commissionair = logIn("commissionair");
             const CapturedDataset bids = commissionair->open(Bids, 2);
             qint64 forEndBuyer = 0;
             for (int r = 0; r < bids.rows.size() && !forEndBuyer; ++r) {
                 if (bids.value(r, QStringLiteral("biduserid")).toInteger() == 4)
                     forEndBuyer = bids.value(r, QStringLiteral("bidid")).toInteger();
             }
             ASSERT_GT(forEndBuyer, 0);
             auto endBuyer = logIn("eindkoper1");
             EXPECT_TRUE(errorOf([&] {
                             endBuyer->request(exec(QStringLiteral("spUpdateBidIfIfSupply"),
                                                    {{"@SupplyID", 0}, {"@BidID", forEndBuyer}}));
                         }).contains(QLatin1String("niet van u")));
         }},
        {6, "guessing passwords",
         [&] {
             Client client(port, QStringLiteral("koper3"), QStringLiteral("fout"));
             QElapsedTimer t;
             qint64 unknown = 1 << 30;
             qint64 wrong = 1 << 30;
             for (int i = 0; i < 2; ++i) {
                 t.start();
                 EXPECT_EQ(client.logIn(QStringLiteral("niemand%1").arg(i), QStringLiteral("x")),
                           1);
                 unknown = std::min(unknown, t.elapsed());
                 t.start();
                 EXPECT_EQ(client.logIn(QStringLiteral("koper3"), QStringLiteral("fout")), 2);
                 wrong = std::min(wrong, t.elapsed());
             }
             // An unknown name costs a password check too.
             EXPECT_GE(unknown * 3, wrong) << unknown << " ms against " << wrong << " ms";
             // Three failed checks for the name from this address (the first at the connection)
             // within --login-window-ms (10 s here, far more than they take); the next attempt
             // is told to come back when the first of them is that old, the right password as
             // well, and then gets in.
             t.start();
             EXPECT_EQ(client.logIn(QStringLiteral("koper3"), QStringLiteral("koper3")),
                       Net::Login::LoginWait);
             EXPECT_GE(client.retryAfterMs(), 500) << "the right password waits its turn as well";
             QTest::qWait(int(client.retryAfterMs()));
             EXPECT_EQ(client.logIn(QStringLiteral("koper3"), QStringLiteral("koper3")), 0);
         }},
        {7, "a statement without end",
         [&] {
             auto koper = logIn("koper");
             QElapsedTimer t;
             t.start();
             EXPECT_TRUE(errorOf([&] {
                             koper->sql(QStringLiteral("select count(*) from vwSUPPLY a, vwSUPPLY "
                                                       "b, vwSUPPLY c, vwSUPPLY d, vwSUPPLY e"));
                         }).startsWith(QLatin1String("Onbekende SQL-opdracht")));
             EXPECT_LT(t.elapsed(), 10000);
             EXPECT_FALSE(errorOf([&] {
                              koper->sql(QStringLiteral(
                                  "select x from (with recursive c(x) as (select 1 union all "
                                  "select x+1 from c) select x from c) where x < 0"));
                          }).isEmpty());
             EXPECT_EQ(koper->sql(ownRecord(*koper)).rows.size(), 1);
         }},
        {8, "a frame that inflates beyond reason, before login",
         [&] {
             auto witness = logIn("koper");
             auto raw = rawConnection(port);
             raw->write(HostileFrames::bomb(16 << 20));
             EXPECT_TRUE(closedWithin(*raw, 5000));
             EXPECT_EQ(witness->sql(ownRecord(*witness)).rows.size(), 1);
         }},
        {9, "a trickle of bytes and a frame left half sent",
         [&] {
             auto trickle = rawConnection(port);
             const QByteArray frame =
                 Net::encodeFrame(QCborMap{{QLatin1String("t"), QLatin1String("login")},
                                           {QLatin1String("user"), QLatin1String("koper")},
                                           {QLatin1String("password"), QLatin1String("koper")}});
             // One byte every 100 ms, never the last; the server must cut it off by itself.
             qsizetype sent = 0;
             const Every byte(100, [&] {
                 if (sent < frame.size() - 1)
                     trickle->write(frame.mid(sent++, 1));
             });
             EXPECT_TRUE(closedWithin(*trickle, 4000)) << "the trickle was not cut off";

             auto huge = rawConnection(port);
             QByteArray header(4, Qt::Uninitialized);
             qToBigEndian(quint32(63 << 20), header.data());
             huge->write(header + QByteArray(100000, 'x'));
             EXPECT_TRUE(closedWithin(*huge, 3000));
         }},
        {10, "answers nobody reads, and answers too big to build",
         [&] {
             auto koper = logIn("koper");
             // Answers past --answer-bytes: TooBigAnswers below.
             for (const char *sql :
                  {"select * from vwSUPPLY a, vwSUPPLY b", "select zeroblob(900000000)"}) {
                 EXPECT_TRUE(errorOf([&] {
                                 koper->sql(QString::fromLatin1(sql));
                             }).startsWith(QLatin1String("Onbekende SQL-opdracht")))
                     << sql;
             }

             auto raw = rawConnection(port);
             raw->setReadBufferSize(4096);
             raw->write(
                 Net::encodeFrame(QCborMap{{QLatin1String("t"), QLatin1String("login")},
                                           {QLatin1String("user"), QLatin1String("koper3")},
                                           {QLatin1String("password"), QLatin1String("koper3")}}));
             // Eight requests every 20 ms and never a read: once its answers stop leaving, the
             // server closes the connection at one of its bounds (unread answers, waiting
             // requests) instead of holding ever more.
             qint64 id = 0;
             const Every batch(20, [&] {
                 for (int i = 0; i < 8; ++i) {
                     raw->write(Net::encodeFrame(QCborMap{
                         {QLatin1String("t"), QLatin1String("sql")},
                         {QLatin1String("id"), ++id},
                         {QLatin1String("sql"), QLatin1String("select * from vwSUPPLY")}}));
                 }
             });
             EXPECT_TRUE(closedWithin(*raw, 20000))
                 << id << " answers left unread and still connected";
             EXPECT_EQ(koper->sql(ownRecord(*koper)).rows.size(), 1);
         }},
        {12, "a connection that never logs in",
         [&] {
             auto raw = rawConnection(port);
             EXPECT_TRUE(closedWithin(*raw, 5000));
         }},
    };
    for (const auto &f : findings) {
        SCOPED_TRACE(::testing::Message() << "finding " << f.finding << ": " << f.what);
        f.replay();
    }
    EXPECT_TRUE(s_server->isRunning());
}

// The client's SQL is recognised as one of its own statements and rewritten, never run as sent;
// applies refuse what the client never sends. Each row replays one way of reading more.
TEST_F(Findings, ClientSqlIsRecognisedNeverRunAsSent)
{
    const QString cte = QStringLiteral(
        "select 1 AS `'`, x.* from (WITH VWALLBIDS AS (select * from main.TBLBIDS) select * from "
        "VWALLBIDS) x ORDER BY `'`");
    const struct
    {
        const char *what;
        std::function<void()> replay;
    } findings[] = {
        {"a common table expression hidden by backtick-quoted names",
         [&] {
             auto abonnee = logIn("abonnee");
             const QString refusals[] = {
                 errorOf([&] { abonnee->sql(cte); }),
                 errorOf([&] { abonnee->open(Lots, {}, {}, cte); }),
                 errorOf([&] {
                     abonnee->request({{QStringLiteral("t"), QStringLiteral("blob")},
                                       {QStringLiteral("sql"), cte}});
                 }),
                 errorOf([&] { abonnee->sql(QStringLiteral("select $a(1), * from VWALLBIDS")); }),
             };
             for (const QString &refusal : refusals)
                 EXPECT_TRUE(refusal.startsWith(QLatin1String("Onbekende SQL-opdracht")))
                     << refusal.toStdString();
         }},
        {"password hashes with one plain query",
         [&] {
             auto abonnee = logIn("abonnee");
             for (const char *sql : {"select usrpasswordhash from main.TBLUSERS",
                                     "select usrpasswordhash from TBLUSERS",
                                     "select usrid from TBLUSERS order by usrpasswordhash"}) {
                 EXPECT_TRUE(errorOf([&] {
                                 abonnee->sql(QString::fromLatin1(sql));
                             }).startsWith(QLatin1String("Onbekende SQL-opdracht")))
                     << sql;
             }
             const CapturedDataset own = abonnee->sql(ownRecord(*abonnee));
             ASSERT_EQ(own.rows.size(), 1);
             EXPECT_TRUE(own.value(0, QStringLiteral("usrpasswordhash")).isNull());
             EXPECT_TRUE(own.value(0, QStringLiteral("usrpassword")).isNull());
         }},
        {"statements the time limit could not stop, refused before they start",
         [&] {
             auto koper = logIn("koper");
             const QString chain = QStringLiteral(" || 'xxxxxxxxxxxxxxxx'").repeated(400);
             for (const QString &sql :
                  {QStringLiteral("select instr('a'%1, 'b') from vwSUPPLY").arg(chain),
                   QStringLiteral("select * from vwSUPPLY where splremark like '%a'%1").arg(chain),
                   QStringLiteral("select randomblob(16000000) from vwSUPPLY")}) {
                 EXPECT_TRUE(errorOf([&] {
                                 koper->sql(sql);
                             }).startsWith(QLatin1String("Onbekende SQL-opdracht")));
             }
             EXPECT_EQ(koper->sql(ownRecord(*koper)).rows.size(), 1);
         }},
        {"whole-table counts of closed tables",
         [&] {
             auto abonnee = logIn("abonnee");
             for (const char *sql :
                  {"select count(*) from TBLBIDS", "select count(*) from main.TBLUSERS",
                   "select count(*) from VWALLBIDS"}) {
                 EXPECT_TRUE(errorOf([&] {
                                 abonnee->sql(QString::fromLatin1(sql));
                             }).startsWith(QLatin1String("Onbekende SQL-opdracht")))
                     << sql;
             }
         }},
        {"an amount emptied by an update",
         [&] {
             auto koper = logIn("koper");
             const CapturedDataset bids = koper->open(Bids, koper->userId());
             ASSERT_FALSE(bids.rows.isEmpty());
             QCborArray stored;
             for (const char *name : bidFields)
                 stored.append(bids.value(0, QString::fromLatin1(name)));
             QCborArray emptied = stored;
             emptied[3] = QCborValue(nullptr);
             EXPECT_TRUE(errorOf([&] {
                             koper->request(applyBid(emptied, stored));
                         }).contains(QLatin1String("altijd een waarde")));
         }},
        {"an end buyer taking the bid his commissionair placed for him",
         [&] {
             auto commissionair = logIn("commissionair");
             const CapturedDataset bids = commissionair->open(Bids, commissionair->userId());
             auto endBuyer = logIn("eindkoper1");
             int row = 0;
             while (row < bids.rows.size() &&
                    bids.value(row, QStringLiteral("biduserid")).toInteger() != endBuyer->userId())
                 ++row;
             ASSERT_LT(row, bids.rows.size());
             QCborArray stored;
             for (const char *name : bidFields)
                 stored.append(bids.value(row, QString::fromLatin1(name)));
             QCborArray taken = stored;
             taken[6] = endBuyer->userId(); // bidcommissionair
             EXPECT_TRUE(errorOf([&] {
                             endBuyer->request(applyBid(taken, stored));
                         }).contains(QLatin1String("andere gebruiker")));
         }},
    };
    for (const auto &f : findings) {
        SCOPED_TRACE(f.what);
        f.replay();
    }
    EXPECT_TRUE(s_server->isRunning());
}

// Logins limited by rate per login name, whatever the number of connections; answers past their
// bound while they are built.
class TightLimits : public WireTest::Suite
{
protected:
    static constexpr int loginWindowMs = 1000;
    static void SetUpTestSuite()
    {
        startServer({QStringLiteral("--login-window-ms"), QString::number(loginWindowMs),
                     QStringLiteral("--answer-bytes"), QStringLiteral("4096")});
    }
};

TEST_F(TightLimits, PasswordChecksPerNameAreLimitedByRateNotByAttempt)
{
    // Twenty connections from one address guess at once: three are checked, the others are
    // answered at once that they are held, with when to come back; nothing waits unanswered.
    std::vector<std::unique_ptr<LoginProbe>> guesses;
    for (int i = 0; i < 20; ++i) {
        guesses.push_back(
            std::make_unique<LoginProbe>(s_server->port(), QStringLiteral("127.0.0.1")));
        guesses.back()->send(QStringLiteral("koper3"), QStringLiteral("fout%1").arg(i));
    }
    const auto answered = [&](int result) {
        return std::count_if(guesses.begin(), guesses.end(),
                             [&](const auto &g) { return g->results() == QList<int>{result}; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered(2) + answered(Net::Login::LoginWait) == 20; },
                                30000));
    EXPECT_EQ(answered(2), 3);
    for (const auto &g : guesses) {
        if (g->results().first() == Net::Login::LoginWait) {
            EXPECT_GE(g->retryAfterMs().first(), 1);
            EXPECT_LE(g->retryAfterMs().first(), loginWindowMs);
        }
    }

    // Failures for another name from this address do not hold up a right password.
    LoginProbe guesser(s_server->port(), QStringLiteral("127.0.0.1"));
    for (int i = 0; i < 4; ++i)
        guesser.send(QStringLiteral("groothandel"), QStringLiteral("fout"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guesser.results().size() == 4; }, 15000));
    EXPECT_EQ(guesser.results(), QList<int>({2, 2, 2, Net::Login::LoginWait}));
    auto koper = logIn("koper");
    EXPECT_FALSE(s_server->log().contains("aanmelding 'koper' van"))
        << "koper waited for others' failures";
}

TEST_F(TightLimits, AHeldLoginSentAgainWhenToldGetsIn)
{
    LoginProbe owner(s_server->port(), QStringLiteral("127.0.0.3"));
    for (int i = 0; i < 3; ++i)
        owner.send(QStringLiteral("abonnee"), QStringLiteral("fout"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.results().size() == 3; }, 15000));
    QElapsedTimer sinceFailures;
    sinceFailures.start();
    // The fourth, with the right password, is held until the first failure leaves the window.
    owner.send(QStringLiteral("abonnee"), QStringLiteral("abonnee"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.results().size() == 4; }, 15000));
    ASSERT_EQ(owner.results().last(), Net::Login::LoginWait);
    const qint64 retry = owner.retryAfterMs().last();
    EXPECT_GE(retry, 1);
    EXPECT_LE(retry, loginWindowMs);
    QTest::qWait(int(retry));
    owner.send(QStringLiteral("abonnee"), QStringLiteral("abonnee"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.results().size() == 5; }, 15000));
    EXPECT_EQ(owner.results().last(), 0) << "after " << sinceFailures.elapsed() << " ms";
}

TEST_F(TightLimits, AnAnswerPastItsBoundIsRefusedWhileBuilt)
{
    auto koper = logIn("koper");
    EXPECT_TRUE(errorOf([&] {
                    koper->sql(QStringLiteral("select * from vwSUPPLY"));
                }).contains(QLatin1String("Antwoord groter")));
    EXPECT_EQ(koper->sql(ownRecord(*koper)).rows.size(), 1);
}

// Findings 11 and 13: a second server, and what the server says when something is wrong.
TEST(FindingsAtStart, ASecondServerAndEveryMessageSayWhatHappened)
{
    QTemporaryDir dir;
    AppServerProcess first(
        {.databaseFile = dir.filePath(QStringLiteral("server.db")), .demo = true, .lots = 40});
    ASSERT_NE(first.port(), 0) << first.startError().toStdString();

    const QString db = dir.filePath(QStringLiteral("server.db"));
    const AppServerRun second =
        runAppServer({QStringLiteral("--db"), db, QStringLiteral("--port"), QStringLiteral("0")});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(QLatin1String("al in gebruik door een andere server")))
        << second.err.toStdString();
    // The same file by another name: a hard link and a symbolic link.
    const QString hardLink = dir.filePath(QStringLiteral("hard.db"));
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(hardLink).constData()),
              0);
    const QString symLink = dir.filePath(QStringLiteral("sym.db"));
    ASSERT_TRUE(QFile::link(db, symLink));
    for (const QString &other : {hardLink, symLink}) {
        const AppServerRun viaLink = runAppServer(
            {QStringLiteral("--db"), other, QStringLiteral("--port"), QStringLiteral("0")});
        EXPECT_EQ(viaLink.exitCode, 1) << other.toStdString();
        EXPECT_TRUE(viaLink.err.contains(QLatin1String("al in gebruik door een andere server")))
            << viaLink.err.toStdString();
    }

    const AppServerRun portTaken =
        runAppServer({QStringLiteral("--db"), dir.filePath(QStringLiteral("b.db")),
                      QStringLiteral("--port"), QString::number(first.port())});
    EXPECT_EQ(portTaken.exitCode, 1);
    EXPECT_TRUE(portTaken.err.contains(QLatin1String("de poort is al in gebruik")))
        << portTaken.err.toStdString();

    const QString noFolder = dir.filePath(QStringLiteral("geen/map/x.db"));
    const AppServerRun unwritable = runAppServer(
        {QStringLiteral("--db"), noFolder, QStringLiteral("--port"), QStringLiteral("0")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains(QLatin1String("geen/map")) &&
                unwritable.err.contains(QLatin1String("map")))
        << unwritable.err.toStdString();

    const QString notADatabase = dir.filePath(QStringLiteral("tekst.db"));
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const AppServerRun text = runAppServer(
        {QStringLiteral("--db"), notADatabase, QStringLiteral("--port"), QStringLiteral("0")});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.err.contains(QLatin1String("tekst.db")) &&
                text.err.contains(QLatin1String("geen SQLite-database")))
        << text.err.toStdString();

    const AppServerRun help = runAppServer({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("Standaard: 9000")));
    EXPECT_TRUE(help.out.contains(QLatin1String("0.0.0.0")));

    EXPECT_EQ(first.command(QStringLiteral("limit niemand F 1 2")),
              QStringLiteral("fout: gebruiker 'niemand' bestaat niet; niets verstuurd"));
    EXPECT_EQ(first.command(QStringLiteral("stop")), QStringLiteral("ok: de server stopt"));
    EXPECT_EQ(first.waitForExit(), 0);
}

} // namespace
