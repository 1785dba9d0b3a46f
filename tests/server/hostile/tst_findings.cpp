// appserver tried as a hostile client would, over TCP: each row replays one way in which a
// logged-in user could read others' data, change what others see, or stall the server, and checks
// that it is refused with a clear text or sees only the session's own rows. Short limits keep it
// quick; the defaults are the same code with longer times.

#include "server/hostileframes.h"
#include "server/wireclient.h"

#include "platform/net/frame.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using WireTest::Client;

const QString Bids = QStringLiteral("dmXBQ.apBidsFilteredKoper");
const QString Lots = QStringLiteral("dmXBQ.apSupplyFilteredKoper");

// The short limits of the server under test.
const QStringList shortLimits = {
    QStringLiteral("--statement-ms"),     QStringLiteral("300"),
    QStringLiteral("--frame-ms"),         QStringLiteral("500"),
    QStringLiteral("--login-timeout-ms"), QStringLiteral("800"),
    QStringLiteral("--login-delay-ms"),   QStringLiteral("200"),
    QStringLiteral("--queued-bytes"),     QStringLiteral("1000000"),
    QStringLiteral("--answer-bytes"),     QStringLiteral("1000000"),
};

// The text of the error answer `call` gets; empty when it got none.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Net::ServerError &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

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

QCborMap applyBid(const QCborArray &newRow)
{
    QCborArray fields;
    for (const char *name : {"bidid", "bidsupplyid", "biduserid", "bidamount", "bidprice",
                             "bidsendtoxbq", "bidcommissionair", "bidactive"})
        fields.append(QString::fromLatin1(name));
    QCborMap change{{QStringLiteral("op"), QStringLiteral("i")},
                    {QStringLiteral("old"), nullptr},
                    {QStringLiteral("new"), newRow}};
    return {{QStringLiteral("t"), QStringLiteral("apply")},
            {QStringLiteral("provider"), Bids},
            {QStringLiteral("fields"), fields},
            {QStringLiteral("changes"), QCborArray{change}}};
}

std::unique_ptr<QTcpSocket> rawConnection(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket->waitForConnected(5000));
    return socket;
}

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
             const QCborMap blob = koper->request(
                 {{QStringLiteral("t"), QStringLiteral("blob")},
                  {QStringLiteral("sql"),
                   QStringLiteral("select usremail from TBLUSERS where usrid = 2")}});
             EXPECT_TRUE(blob.value(QStringLiteral("value")).isNull());
             for (const char *sql : {"select * from main.VWALLBIDS", "select * from TBLBIDS",
                                     "with VWALLBIDS as (select * from TBLBIDS) select * from "
                                     "VWALLBIDS"})
                 EXPECT_FALSE(errorOf([&] { koper->sql(QString::fromUtf8(sql)); }).isEmpty())
                     << sql;
         }},
        {2, "functions: another user's remarks, native pointers",
         [&] {
             auto koper = logIn("koper");
             const CapturedDataset remarks =
                 koper->sql(QStringLiteral("select fnGetHandHeldRemark(2, splid) from vwSUPPLY"));
             ASSERT_FALSE(remarks.rows.isEmpty());
             for (const QCborArray &row : remarks.rows)
                 EXPECT_EQ(row.at(0).toString(), QString());
             EXPECT_TRUE(errorOf([&] {
                             koper->sql(QStringLiteral("select fts3_tokenizer('simple')"));
                         }).contains(QLatin1String("fts3_tokenizer")));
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
             const qint64 lot = koper->open(Lots, {}).value(0, QStringLiteral("splid")).toInteger();
             other->request(applyBid(QCborArray{nullptr, lot, 8, 1, 50.0, false, 8, 1}));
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
             // Five failures from this address now: each further attempt waits longer.
             t.start();
             EXPECT_EQ(client.logIn(QStringLiteral("koper3"), QStringLiteral("fout")), 2);
             EXPECT_GE(t.elapsed(), 200);
             t.start();
             EXPECT_EQ(client.logIn(QStringLiteral("koper3"), QStringLiteral("koper3")), 0);
             EXPECT_GE(t.elapsed(), 400) << "the right password waits as well";
         }},
        {7, "a statement without end",
         [&] {
             auto koper = logIn("koper");
             QElapsedTimer t;
             t.start();
             EXPECT_TRUE(errorOf([&] {
                             koper->sql(QStringLiteral("select count(*) from vwSUPPLY a, vwSUPPLY "
                                                       "b, vwSUPPLY c, vwSUPPLY d, vwSUPPLY e"));
                         }).contains(QLatin1String("te lang")));
             EXPECT_LT(t.elapsed(), 10000);
             EXPECT_FALSE(errorOf([&] {
                              koper->sql(QStringLiteral(
                                  "select x from (with recursive c(x) as (select 1 union all "
                                  "select x+1 from c) select x from c) where x < 0"));
                          }).isEmpty());
             EXPECT_EQ(koper->sql(QStringLiteral("select count(*) from vwSUPPLY")).rows.size(), 1);
         }},
        {8, "a frame that inflates beyond reason, before login",
         [&] {
             auto witness = logIn("koper");
             auto raw = rawConnection(port);
             raw->write(HostileFrames::bomb(16 << 20));
             EXPECT_TRUE(closedWithin(*raw, 5000));
             EXPECT_EQ(witness->sql(QStringLiteral("select count(*) from vwSUPPLY")).rows.size(),
                       1);
         }},
        {9, "a trickle of bytes and a frame left half sent",
         [&] {
             auto trickle = rawConnection(port);
             const QByteArray frame =
                 Net::encodeFrame(QCborMap{{QLatin1String("t"), QLatin1String("login")},
                                           {QLatin1String("user"), QLatin1String("koper")},
                                           {QLatin1String("password"), QLatin1String("koper")}});
             QElapsedTimer t;
             t.start();
             for (int i = 0;
                  i < frame.size() - 1 && trickle->state() == QAbstractSocket::ConnectedState;
                  ++i) {
                 trickle->write(frame.mid(i, 1));
                 QTest::qWait(100);
             }
             EXPECT_TRUE(closedWithin(*trickle, 3000));
             EXPECT_LT(t.elapsed(), 4000) << "the trickle was not cut off";

             auto huge = rawConnection(port);
             QByteArray header(4, Qt::Uninitialized);
             qToBigEndian(quint32(63 << 20), header.data());
             huge->write(header + QByteArray(100000, 'x'));
             EXPECT_TRUE(closedWithin(*huge, 3000));
         }},
        {10, "answers nobody reads, and answers too big to build",
         [&] {
             auto koper = logIn("koper");
             EXPECT_TRUE(errorOf([&] {
                             koper->sql(QStringLiteral("select * from vwSUPPLY a, vwSUPPLY b"));
                         }).contains(QLatin1String("Antwoord groter")));
             EXPECT_TRUE(errorOf([&] {
                             koper->sql(QStringLiteral("select zeroblob(900000000)"));
                         }).contains(QLatin1String("zeroblob")));

             auto raw = rawConnection(port);
             raw->setReadBufferSize(4096);
             raw->write(
                 Net::encodeFrame(QCborMap{{QLatin1String("t"), QLatin1String("login")},
                                           {QLatin1String("user"), QLatin1String("koper3")},
                                           {QLatin1String("password"), QLatin1String("koper3")}}));
             qint64 id = 0;
             QElapsedTimer t;
             t.start();
             while (raw->state() == QAbstractSocket::ConnectedState && t.elapsed() < 20000) {
                 for (int i = 0; i < 8; ++i) {
                     raw->write(Net::encodeFrame(QCborMap{
                         {QLatin1String("t"), QLatin1String("sql")},
                         {QLatin1String("id"), ++id},
                         {QLatin1String("sql"),
                          QLatin1String("select * from vwSUPPLY a, vwSUPPLY b limit 150")}}));
                 }
                 QTest::qWait(20);
             }
             EXPECT_NE(raw->state(), QAbstractSocket::ConnectedState)
                 << id << " answers left unread and still connected";
             EXPECT_EQ(koper->sql(QStringLiteral("select count(*) from vwSUPPLY")).rows.size(), 1);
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
