// Requests through the client socket against an in-process server whose handlers the test sets:
// ids, error answers, time-outs and the queueing of unsolicited messages during a call.

#include "recordingclient.h"
#include "testserver.h"

#include "core/appserver.h"
#include "core/request.h"
#include "core/servererror.h"
#include "core/serverhost.h"
#include "core/session.h"
#include "platform/net/datasetreader.h"
#include "platform/net/errors.h"
#include "platform/net/values.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Net;

namespace {

// Starts a fresh in-process server for each test on its own database and installs handlers that
// echo, fail, throw, send unsolicited messages, stall or stream rows. One client is logged in
// before the test body runs. Tests then call the client socket's request, requestRaw and
// requestInParts, and check the answers, the exceptions raised and that the connection stays
// usable. CountingSink reads dataset answers through the RowSink callbacks, keeping only counts,
// an id sum and the last text, so tens of thousands of rows are checked without storing them.
// requestOf builds a map holding only the type under t.
QCborMap requestOf(const char *type)
{
    QCborMap m;
    m.insert(QLatin1String("t"), QLatin1String(type));
    return m;
}

class CountingSink : public RowSink
{
public:
    FieldDefs fields;
    int rows = 0;
    // Sum of the first column only, compared with n * (n + 1) / 2, the sum of the ids 1 to n the
    // handlers write.
    qint64 idSum = 0;
    QString lastText;
    // Position within the current row; every value callback advances it, so integerValue can tell
    // the first column.
    int column = 0;

    void setFields(const FieldDefs &f) override { fields = f; }
    // The later parts of an answer bring rows only.
    std::optional<qsizetype> columnsWithoutFields() const override
    {
        // Before any fields are set there is no column count, so nullopt is returned. After that,
        // the count lets parts without a field list be read into the same sink.
        if (fields.isEmpty())
            return std::nullopt;
        return fields.size();
    }
    void beginRow() override { column = 0; }
    void nullValue() override { ++column; }
    void integerValue(qint64 v) override
    {
        // The column is tested before it is advanced, so only the value in column 0 is added.
        if (column++ == 0)
            idSum += v;
    }
    void floatValue(double) override { ++column; }
    void booleanValue(bool) override { ++column; }
    void textValue(QString &&v) override
    {
        // Overwritten on every text value, so after a full read it holds the last row's text.
        lastText = v;
        ++column;
    }
    void bytesValue(QByteArray &&) override { ++column; }
    void dateTimeValue(double) override { ++column; }
    void endRow() override { ++rows; }
};

class ClientSocketRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own database in its own temporary directory, so no state carries
        // between tests.
        const QString db = m_dir.filePath(QStringLiteral("requests.db"));
        TestServer::createUsers(db);
        Server::StartOptions options;
        options.databaseFile = db;
        m_host = std::make_unique<Server::ServerHost>(options);
        m_host->start(0, false, true);
        // All handlers are installed before the client below is created and logs in.
        m_host->run([](Server::AppServer &s) {
            s.addHandler(QStringLiteral("echo"), [](Server::Session &, const QCborMap &r) {
                QCborMap a;
                a.insert(QLatin1String("value"), r.value(QLatin1String("value")));
                return a;
            });
            // Throws the server's own error type; the test expects its text back unchanged on the
            // client.
            s.addHandler(QStringLiteral("fail"),
                         [](Server::Session &, const QCborMap &) -> QCborMap {
                             throw Server::ServerError(QStringLiteral("Kavel 12 bestaat niet"));
                         });
            // Throws a different exception type; the test expects the client to receive it as a
            // ServerError carrying the exception's message.
            s.addHandler(QStringLiteral("crash"),
                         [](Server::Session &, const QCborMap &) -> QCborMap {
                             throw std::runtime_error("UNIQUE constraint failed: TBLBIDS.bidid");
                         });
            // Sends three unsolicited messages before its answer, in a fixed order the client must
            // keep.
            s.addHandler(QStringLiteral("chatty"), [](Server::Session &session, const QCborMap &) {
                session.sendBroadcast(QStringLiteral("APPMODE;2"));
                session.sendCodedMessage(2, QStringLiteral("F;1;2"));
                session.sendBroadcast(QStringLiteral("APPMODE;3"));
                return QCborMap{{QLatin1String("done"), true}};
            });
            // Sleeps 600 ms, three times the 200 ms time-out the test gives, so the answer always
            // comes late.
            s.addHandler(QStringLiteral("slow"), [](Server::Session &, const QCborMap &) {
                QThread::msleep(600);
                return QCborMap{{QLatin1String("value"), QLatin1String("late")}};
            });
            // Writes two fields, then rows 1 to count, each an integer id and a text.
            s.addStreamingHandler(
                QStringLiteral("lots"), [](Server::Session &, const QCborMap &r, MessageWriter &w) {
                    const qint64 n = r.value(QLatin1String("count")).toInteger();
                    w.addFields({{QStringLiteral("splid"), DataType::Integer, 0, true},
                                 {QStringLiteral("splcultivar"), DataType::String, 40, false}});
                    w.beginRows();
                    for (qint64 i = 1; i <= n; ++i) {
                        w.beginRow(2);
                        w.writeInteger(i);
                        w.writeText(QStringLiteral("TULP %1").arg(i));
                        w.endRow();
                    }
                    w.endRows();
                });
            // Made on a read thread as datasets are; "failAt" throws at that row.
            s.addHandler(QStringLiteral("parts"), [](Server::Request &r, MessageWriter &w) {
                const qint64 n = r.message().value(QLatin1String("count")).toInteger();
                // With no failAt in the request, the default -1 is used. No row index from 1
                // upward matches it, so the handler throws only when asked.
                const qint64 failAt = r.message().value(QLatin1String("failAt")).toInteger(-1);
                w.addFields({{QStringLiteral("splid"), DataType::Integer, 0, true},
                             {QStringLiteral("splcultivar"), DataType::String, 40, false}});
                w.beginRows();
                for (qint64 i = 1; i <= n; ++i) {
                    if (i == failAt)
                        throw Server::ServerError(QStringLiteral("Kavel %1 onleesbaar").arg(i));
                    w.beginRow(2);
                    w.writeInteger(i);
                    w.writeText(QStringLiteral("TULP %1").arg(i));
                    w.endRow();
                }
                w.endRows();
            });
        });
        m_client = std::make_unique<RecordingClient>(m_host->port(), QStringLiteral("piet"),
                                                     QStringLiteral("Geheim1"));
        // Asserted here, so a failed login stops each test before its body.
        ASSERT_TRUE(m_client->logIn());
        ASSERT_EQ(m_client->loginResult(), 0);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Server::ServerHost> m_host;
    std::unique_ptr<RecordingClient> m_client;
};

} // namespace

TEST_F(ClientSocketRequests, AnswersComeBackWithTheirValuesAndTypes)
{
    // 2^53 is where doubles stop holding every integer, so the first value checks that integers
    // are not passed as floating point. The list also covers the other value kinds and null.
    const QCborValue values[] = {QCborValue(qint64(1) << 53),
                                 QCborValue(12.5),
                                 QCborValue(true),
                                 QCborValue(QStringLiteral("ZELMAR")),
                                 QCborValue(QByteArray("\x00\xff", 2)),
                                 dateTimeValue(Rtl::DateTime{44352.75}),
                                 QCborValue(QCborValue::Null)};
    for (const QCborValue &v : values) {
        QCborMap request = requestOf("echo");
        request.insert(QLatin1String("value"), v);
        const QCborMap answer = m_client->socket.request(request);
        EXPECT_EQ(answer.value(QLatin1String("t")).toString(), QStringLiteral("answer"));
        // QCborValue equality checks the type as well as the value.
        EXPECT_EQ(answer.value(QLatin1String("value")), v);
    }
}

TEST_F(ClientSocketRequests, ServerErrorsRaiseTheServerTextAndTheConnectionStays)
{
    try {
        m_client->socket.request(requestOf("fail"));
        ADD_FAILURE() << "no exception";
    } catch (const ServerError &e) {
        EXPECT_STREQ(e.what(), "Kavel 12 bestaat niet");
    }
    try {
        // requestRaw raises the error the same way request does.
        m_client->socket.requestRaw(requestOf("crash"));
        ADD_FAILURE() << "no exception";
    } catch (const ServerError &e) {
        EXPECT_STREQ(e.what(), "UNIQUE constraint failed: TBLBIDS.bidid");
    }
    // The two errors leave the connection open, and an echo afterwards still works.
    EXPECT_TRUE(m_client->socket.isActive());
    QCborMap request = requestOf("echo");
    request.insert(QLatin1String("value"), 1);
    EXPECT_EQ(m_client->socket.request(request).value(QLatin1String("value")).toInteger(), 1);
}

TEST_F(ClientSocketRequests, UnsolicitedMessagesWaitForTheEventLoopAndKeepTheirOrder)
{
    EXPECT_TRUE(
        m_client->socket.request(requestOf("chatty")).value(QLatin1String("done")).toBool());
    // Messages that arrived during the call have not yet been handed to the client when request
    // returns.
    EXPECT_TRUE(m_client->events.isEmpty()) << "a handler ran inside the call";
    // They arrive once the event loop runs; the joined events are printed if the count never
    // reaches three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_client->events.size() == 3; }, 5000))
        << m_client->events.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(m_client->events,
              (QStringList{"broadcast APPMODE;2", "coded 2 F;1;2", "broadcast APPMODE;3"}));
}

TEST_F(ClientSocketRequests, ATimeOutFailsTheCallAndTheLateAnswerIsDropped)
{
    // 200 ms against the handler's 600 ms sleep; the time-out throws ConnectionError but keeps the
    // connection.
    EXPECT_THROW(m_client->socket.request(requestOf("slow"), 200), ConnectionError);
    EXPECT_TRUE(m_client->socket.isActive());
    QCborMap request = requestOf("echo");
    request.insert(QLatin1String("value"), QLatin1String("mine"));
    // The slow answer arrives first and belongs to nobody any more.
    EXPECT_EQ(m_client->socket.request(request).value(QLatin1String("value")).toString(),
              QStringLiteral("mine"));
}

TEST_F(ClientSocketRequests, LargeDatasetsStreamFromTheRawAnswer)
{
    QCborMap request = requestOf("lots");
    request.insert(QLatin1String("count"), 20000);
    // requestRaw gives the undecoded answer, which readDataset then feeds row by row into the
    // sink.
    const QByteArray raw = m_client->socket.requestRaw(request);
    CountingSink sink;
    const DatasetAnswer answer = readDataset(raw, sink);
    EXPECT_TRUE(answer.hasDataset);
    EXPECT_EQ(sink.fields.size(), 2);
    EXPECT_EQ(sink.rows, 20000);
    // 20000 * 20001 / 2 = 200010000, the sum of the ids 1 to 20000.
    EXPECT_EQ(sink.idSum, qint64(20000) * 20001 / 2);
    EXPECT_EQ(sink.lastText, QStringLiteral("TULP 20000"));
}

TEST_F(ClientSocketRequests, LargeAnswersArriveInPartsDecodedAsTheyCome)
{
    QCborMap request = requestOf("parts");
    request.insert(QLatin1String("count"), 40000);
    CountingSink sink;
    int parts = 0;
    // Each part but the last goes to the callback as it arrives; the last is returned and decoded
    // after. One sink serves all parts because columnsWithoutFields gives the column count to
    // parts that carry no fields.
    const QByteArray last = m_client->socket.requestInParts(request, [&](QByteArrayView part) {
        ++parts;
        readDataset(part, sink);
    });
    readDataset(last, sink);
    // More than one part shows the 40000 rows were split. 40000 * 40001 / 2 = 800020000 checks
    // that the ids across all parts add up as 1 to 40000 would.
    EXPECT_GT(parts, 1);
    EXPECT_EQ(sink.fields.size(), 2);
    EXPECT_EQ(sink.rows, 40000);
    EXPECT_EQ(sink.idSum, qint64(40000) * 40001 / 2);
    EXPECT_EQ(sink.lastText, QStringLiteral("TULP 40000"));

    // A caller that takes answers whole gets the parts joined into one.
    CountingSink whole;
    EXPECT_TRUE(readDataset(m_client->socket.requestRaw(request), whole).hasDataset);
    EXPECT_EQ(whole.rows, 40000);
    EXPECT_EQ(whole.idSum, sink.idSum);
}

TEST_F(ClientSocketRequests, AFailureAfterPartsRaisesItsTextAndTheConnectionStays)
{
    QCborMap request = requestOf("parts");
    request.insert(QLatin1String("count"), 40000);
    // Rows 1 to 29999 are written before the throw, and the test expects at least one part to
    // reach the callback first.
    request.insert(QLatin1String("failAt"), 30000);
    int parts = 0;
    try {
        m_client->socket.requestInParts(request, [&](QByteArrayView) { ++parts; });
        ADD_FAILURE() << "no error";
    } catch (const ServerError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Kavel 30000 onleesbaar"));
    }
    EXPECT_GT(parts, 0);

    // A part the caller cannot take: the rest is read and dropped, then its failure is raised.
    request.remove(QLatin1String("failAt"));
    EXPECT_THROW(m_client->socket.requestInParts(
                     request, [](QByteArrayView) { throw std::runtime_error("past the limit"); }),
                 std::runtime_error);
    // The echo afterwards shows the dropped parts left the connection in step, with the next
    // answer matched to its own request.
    QCborMap echo = requestOf("echo");
    echo.insert(QLatin1String("value"), 5);
    EXPECT_EQ(m_client->socket.request(echo).value(QLatin1String("value")).toInteger(), 5);
}

TEST_F(ClientSocketRequests, RequestsNeedAnAcceptedLogin)
{
    RecordingClient stranger(m_host->port(), QStringLiteral("piet"), QStringLiteral("fout"));
    ASSERT_TRUE(stranger.logIn());
    ASSERT_EQ(stranger.loginResult(), 2);
    // A connection whose login was refused can still send, but the request comes back as a
    // ServerError with the server's text.
    try {
        stranger.socket.request(requestOf("echo"));
        ADD_FAILURE() << "no exception";
    } catch (const ServerError &e) {
        EXPECT_STREQ(e.what(), "Niet aangemeld");
    }
}
