#pragma once

#include "common/unProgress.h"
#include "data/unclientdatamodule.h"
#include "platform/net/clientsocket.h"
#include "platform/net/errors.h"
#include "platform/net/frame.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The real appserver as a child process on a free port, with a fresh demo database; its console
// takes commands on standard input.
class AppServerProcess
{
public:
    explicit AppServerProcess(const QString &folder)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(BRINTAL_APPSERVER),
                        {QStringLiteral("--db"), folder + QStringLiteral("/server.db"),
                         QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo"),
                         QStringLiteral("--lots"), QStringLiteral("3")});
        const QString line = readLine(30000);
        if (line.startsWith(QLatin1String("listening on port ")))
            m_port = quint16(line.mid(18).toUInt());
    }

    ~AppServerProcess()
    {
        m_process.closeWriteChannel();
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    quint16 port() const { return m_port; }

    // Runs one console command and returns its reply line.
    QString command(const QString &line)
    {
        m_process.write(line.toUtf8() + '\n');
        return readLine(10000);
    }

    // What the server logged so far (standard error).
    QByteArray log()
    {
        m_log += m_process.readAllStandardError();
        return m_log;
    }

private:
    QString readLine(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < timeoutMs)
            m_process.waitForReadyRead(100);
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    QByteArray m_log;
    quint16 m_port = 0;
};

// Passes one client connection through to the server unchanged and records the coded messages
// that the client sends, with the time each arrived.
class WireTap : public QObject
{
public:
    struct Coded
    {
        qint64 code;
        qint64 atMs; // since the tap started
    };

    explicit WireTap(quint16 serverPort)
        : m_serverPort(serverPort)
    {
        m_clock.start();
        m_listener.listen(QHostAddress::LocalHost, 0);
        connect(&m_listener, &QTcpServer::newConnection, this, &WireTap::accept);
    }

    quint16 port() const { return m_listener.serverPort(); }
    const QList<Coded> &coded() const { return m_coded; }
    qsizetype count(qint64 code) const
    {
        return std::count_if(m_coded.begin(), m_coded.end(),
                             [code](const Coded &c) { return c.code == code; });
    }

    // Drops the connection on both sides, as a network failure would.
    void cut()
    {
        if (m_client)
            m_client->abort();
        m_upstream.abort();
    }

private:
    void accept()
    {
        m_client = m_listener.nextPendingConnection();
        m_upstream.connectToHost(QHostAddress::LocalHost, m_serverPort);
        m_upstream.waitForConnected(5000);
        connect(m_client, &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = m_client->readAll();
            record(bytes);
            m_upstream.write(bytes);
        });
        connect(&m_upstream, &QTcpSocket::readyRead, this,
                [this] { m_client->write(m_upstream.readAll()); });
        connect(&m_upstream, &QTcpSocket::disconnected, m_client, &QTcpSocket::disconnectFromHost);
        connect(m_client, &QTcpSocket::disconnected, &m_upstream, &QTcpSocket::disconnectFromHost);
    }

    void record(const QByteArray &bytes)
    {
        try {
            m_reader.append(bytes);
            while (const auto payload = m_reader.next()) {
                const QCborMap message = Net::decodeMessage(Net::inflateBytes(*payload));
                if (message.value(QLatin1String("t")).toString() == QLatin1String("coded"))
                    m_coded.append(
                        {message.value(QLatin1String("code")).toInteger(), m_clock.elapsed()});
            }
        } catch (const std::exception &) {
            ADD_FAILURE() << "the client sent bytes that are no frame";
        }
    }

    quint16 m_serverPort;
    QTcpServer m_listener;
    QTcpSocket *m_client = nullptr; // child of m_listener
    QTcpSocket m_upstream;
    Net::FrameReader m_reader;
    QElapsedTimer m_clock;
    QList<Coded> m_coded;
};

// The data module logging in to the real server through the tap, with "beside the executable" in
// a temporary folder.
class ConnectionTest : public ::testing::Test
{
protected:
    struct LoginResult
    {
        int events = 0;
        bool verified = false;
        int code = -1;
        int kind = -1;
        QString userName;
    };

    // One server for the suite: starting it with a demo database takes seconds.
    static void SetUpTestSuite()
    {
        s_serverDir = new QTemporaryDir;
        s_server = new AppServerProcess(s_serverDir->path());
    }

    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        delete s_serverDir;
        s_serverDir = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        m_server = s_server;
        ASSERT_NE(m_server->port(), 0) << "appserver did not start";
        m_tap = std::make_unique<WireTap>(m_server->port());
        m_module = std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
        m_module->SetClientMode(1);
        m_module->SetOnLoginResult(
            [this](QObject *, bool verified, const Net::ParamList &params, int code, int kind) {
                ++m_login.events;
                m_login.verified = verified;
                m_login.code = code;
                m_login.kind = kind;
                if (const Net::Param *name = params.find(u"UserName"))
                    m_login.userName = name->asString();
            });
    }

    void TearDown() override
    {
        m_module.reset();
        m_tap.reset();
        // The next test logs the same user in: wait until the server has closed every session.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QByteArray log = m_server->log();
                return log.count("verbinding van") == log.count(": gesloten");
            },
            5000))
            << "appserver did not log the closing of every session";
        ShowProgress(0, 0, QString());
        Sys::setApplicationFolder(QString());
    }

    // Connects and logs in; returns once the login answer was handled.
    void logIn(const QString &user, const QString &password)
    {
        Net::ClientSocket &socket = m_module->AstaClientSocket1();
        socket.setHost(QStringLiteral("127.0.0.1"));
        socket.setPort(m_tap->port());
        socket.setUserName(user);
        socket.setPassword(password);
        const int before = m_login.events;
        socket.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_login.events > before; }, 15000))
            << "no login answer";
    }

    QTemporaryDir m_dir;
    static inline QTemporaryDir *s_serverDir = nullptr;
    static inline AppServerProcess *s_server = nullptr;
    AppServerProcess *m_server = nullptr;
    std::unique_ptr<WireTap> m_tap;
    std::unique_ptr<TdmXBQClient> m_module;
    LoginResult m_login;
};
