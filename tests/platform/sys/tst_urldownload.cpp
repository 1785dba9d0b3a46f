/*
 * Checks Sys::downloadUrlToFile against a loopback HTTP server that answers with fixed bytes. Each
 * test starts from a temporary folder whose target file holds known old contents. A complete 200
 * response must replace that file and report progress up to the body size. Truncated, error,
 * empty, malformed, silent or unreachable answers must throw Sys::DownloadError, keep the old
 * contents and leave no other file behind. The server is built anew for each case, and it answers
 * only after the blank line that ends the request headers.
 */
#include "platform/sys/urldownload.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Answers every request on loopback with one canned response, then closes the connection;
// an empty response means the server never answers.
class CannedHttpServer
{
public:
    explicit CannedHttpServer(QByteArray response)
        : m_response(std::move(response))
    {
        // Port 0 lets the system pick a free port, and url() reads it back through serverPort(),
        // so no fixed port is needed.
        m_server.listen(QHostAddress::LocalHost, 0);
        // One newConnection signal can stand for several pending sockets, so they are drained in a
        // loop. The readyRead handler uses the socket as its context, so the handler goes away
        // with the socket.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request can arrive in pieces, so the bytes are gathered until the \r\n\r\n
                    // that ends the headers. An empty canned response never gets written, which
                    // leaves the client waiting; the stall-timeout test relies on that.
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n") || m_response.isEmpty())
                        return;
                    socket->write(m_response);
                    // Closing after the write marks the end of the body, matching the Connection:
                    // close header. disconnectFromHost first waits for the written data to go out.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    QUrl url(const QString &path = QStringLiteral("/BrintalSetup.exe")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

// length is written as given rather than taken from body, so a response can promise more than it
// carries. The truncated case sends 10 bytes under Content-Length 1000.
QByteArray response(const QByteArray &statusLine, const QByteArray &body, qint64 length)
{
    return statusLine + "\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker makes a missing file fail the comparisons with a readable value, rather than
    // reading as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class UrlDownload : public ::testing::Test
{
protected:
    // Each test starts with the target holding OLD SETUP, so a failed download can be told apart
    // from one that overwrote or removed the file. old is closed when SetUp returns, before the
    // test body runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_target = m_folder.filePath(QStringLiteral("BrintalSetup.Exe"));
        QFile old(m_target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("OLD SETUP");
    }

    // Only the target is in the folder: no temporary file is left behind.
    void expectOnlyTheTarget() const
    {
        // QDir::Files leaves out . and .., so the list holds exactly the file names.
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files),
                  QStringList{QStringLiteral("BrintalSetup.Exe")});
    }

    QTemporaryDir m_folder;
    QString m_target;
};

} // namespace

TEST_F(UrlDownload, ACompleteBodyReplacesTheTargetAndReportsProgressToTheEnd)
{
    const QByteArray body(200000, 'x');
    CannedHttpServer server(response("HTTP/1.1 200 OK", body, body.size()));
    qint64 lastReceived = -1;
    qint64 lastTotal = -1;
    int calls = 0;
    // The callback records the last (received, total) pair, which for the 200000-byte body must
    // end as (200000, 200000).
    Sys::downloadUrlToFile(server.url(), m_target, [&](qint64 received, qint64 total) {
        ++calls;
        lastReceived = received;
        lastTotal = total;
    });
    EXPECT_EQ(readAll(m_target), body);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(lastReceived, body.size());
    EXPECT_EQ(lastTotal, body.size());
    expectOnlyTheTarget();
}

TEST_F(UrlDownload, AFailedTransferLeavesTheOldFileAndNoTemporaryFile)
{
    struct Case
    {
        const char *name;
        QByteArray response;
    };
    // Every case must throw: 10 of 1000 promised bytes, a 404 or 500 status that still has a body,
    // a 200 with no body at all, and bytes that are not HTTP.
    const Case cases[] = {
        {"truncated", response("HTTP/1.1 200 OK", QByteArray(10, 'x'), 1000)},
        {"not found", response("HTTP/1.1 404 Not Found", "no such file", 12)},
        {"server error", response("HTTP/1.1 500 Internal Server Error", "oops", 4)},
        {"empty", response("HTTP/1.1 200 OK", QByteArray(), 0)},
        {"no status line", "garbage\r\n\r\n"},
    };
    for (const Case &c : cases) {
        // A fresh server per case gets its own port, and it is destroyed at the end of the
        // iteration.
        CannedHttpServer server(c.response);
        EXPECT_THROW(Sys::downloadUrlToFile(server.url(), m_target), Sys::DownloadError) << c.name;
        EXPECT_EQ(readAll(m_target), "OLD SETUP") << c.name;
        expectOnlyTheTarget();
    }
}

TEST_F(UrlDownload, ASilentServerEndsTheWaitAfterTheStallTimeout)
{
    CannedHttpServer server{QByteArray()};
    // 300 is passed as the stall timeout. With no progress callback ({}), the call must give up
    // with DownloadError instead of blocking.
    EXPECT_THROW(Sys::downloadUrlToFile(server.url(), m_target, {}, 300), Sys::DownloadError);
    EXPECT_EQ(readAll(m_target), "OLD SETUP");
}

TEST_F(UrlDownload, NoServerOrNoAbsoluteLocationIsAnError)
{
    // Listening and then closing gives a loopback port that, most likely, nothing listens on, so
    // the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_THROW(Sys::downloadUrlToFile(QUrl(QStringLiteral("http://127.0.0.1:%1/x.exe").arg(port)),
                                        m_target),
                 Sys::DownloadError);
    // A relative URL with no scheme or host must also throw DownloadError.
    EXPECT_THROW(Sys::downloadUrlToFile(QUrl(QStringLiteral("setup.exe")), m_target),
                 Sys::DownloadError);
    EXPECT_EQ(readAll(m_target), "OLD SETUP");
    expectOnlyTheTarget();
}
