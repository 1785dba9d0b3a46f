#pragma once

// A client that speaks the raw protocol to appserver through the client's own socket, and a suite
// fixture with one appserver child process: for the server's tests over TCP.

#include "server/providers/datasetcapture.h"

#include "platform/net/clientsocket.h"
#include "platform/net/errors.h"
#include "platform/net/messages.h"
#include "platform/net/paramlist.h"
#include "support/appserverprocess.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace WireTest {

class Client
{
public:
    Client(quint16 port, const QString &user, const QString &password = {})
    {
        m_socket.setPort(port);
        m_socket.setApplication(QStringLiteral("xbqserver"), QStringLiteral("5.4"));
        QObject::connect(&m_socket, &Net::ClientSocket::loginAnswer,
                         [this](bool verified, const Net::ParamList &params) {
                             m_verified = verified;
                             m_answered = true;
                             m_userId = 0;
                             m_result = -1;
                             m_retryAfterMs = 0;
                             if (const Net::Param *retry = params.find(u"RetryAfterMs"))
                                 m_retryAfterMs = retry->asInteger();
                             if (const Net::Param *id = params.find(u"UserID"))
                                 m_userId = id->asInteger();
                             if (const Net::Param *r = params.find(u"LoginResult"))
                                 m_result = int(r->asInteger());
                         });
        QObject::connect(&m_socket, &Net::ClientSocket::providerBroadcast,
                         [this](const QString &, const QCborMap &m) { m_broadcasts.append(m); });
        logIn(user, password.isNull() ? user : password);
    }

    // Logs in (again) on the same connection; returns the login result.
    int logIn(const QString &user, const QString &password, int timeoutMs = 15000)
    {
        m_answered = false;
        m_socket.setUserName(user);
        m_socket.setPassword(password);
        m_socket.open();
        (void)QTest::qWaitFor([this] { return m_answered; }, timeoutMs);
        return m_answered ? m_result : -1;
    }

    bool verified() const { return m_verified; }
    qint64 userId() const { return m_userId; }
    int loginResult() const { return m_result; }
    // The last login answer's "RetryAfterMs" (a login held by the limits); 0 when none.
    qint64 retryAfterMs() const { return m_retryAfterMs; }
    QList<QCborMap> &broadcasts() { return m_broadcasts; }
    Net::ClientSocket &socket() { return m_socket; }

    CapturedDataset open(const QString &provider, std::optional<qint64> userid,
                         std::optional<QString> filter = {}, const QString &sql = {})
    {
        QCborMap m{{Net::Key::Type, Net::Msg::Open}, {Net::Key::Provider, provider}};
        Net::ParamList params;
        if (userid)
            params.add(QStringLiteral("userid"), Net::DataType::Integer).setInteger(*userid);
        m.insert(Net::Key::Params, params.toCbor());
        if (filter)
            m.insert(Net::Key::Filter, *filter);
        if (!sql.isEmpty())
            m.insert(Net::Key::Sql, sql);
        return read(m);
    }

    CapturedDataset sql(const QString &text)
    {
        return read({{Net::Key::Type, Net::Msg::Sql}, {Net::Key::Sql, text}});
    }

    QCborMap request(const QCborMap &m, int timeoutMs = 15000)
    {
        return m_socket.request(m, timeoutMs);
    }

private:
    CapturedDataset read(const QCborMap &m)
    {
        CapturedDataset data;
        Net::readDataset(m_socket.requestRaw(m), data);
        return data;
    }

    Net::ClientSocket m_socket;
    bool m_answered = false;
    bool m_verified = false;
    int m_result = -1;
    qint64 m_retryAfterMs = 0;
    qint64 m_userId = 0;
    QList<QCborMap> m_broadcasts;
};

// A direct lot of today's catalogue that takes a bid of a few boxes at any price of 1.00 or more.
inline qint64 biddableLot(Client &client)
{
    const CapturedDataset lots = client.open(QStringLiteral("dmXBQ.apSupplyFilteredKoper"), {});
    const double today = std::floor(Rtl::DateTime::now().days);
    for (int r = 0; r < lots.rows.size(); ++r) {
        const auto v = [&](const char *name) { return lots.value(r, QString::fromLatin1(name)); };
        const auto day = Net::toDateTime(v("splselldate"));
        if (day && std::floor(day->days) == today && !v("splauction").toBool() &&
            !v("splIsSelect").toBool() && v("splsendtoxbq").toBool() &&
            v("splboxes").toInteger() >= 3)
            return v("splid").toInteger();
    }
    ADD_FAILURE() << "no direct lot today";
    return 0;
}

// One server for a test suite: starting one fills its demo data, which takes seconds under the
// sanitizers. Each test uses its own sessions and rows. A suite with other options calls
// startServer itself in its SetUpTestSuite.
class Suite : public ::testing::Test
{
protected:
    static void startServer(const QStringList &extraArguments = {})
    {
        s_dir = std::make_unique<QTemporaryDir>();
        s_server = std::make_unique<AppServerProcess>(
            AppServerProcess::Options{.databaseFile = s_dir->filePath(QStringLiteral("server.db")),
                                      .demo = true,
                                      .lots = 40,
                                      .extraArguments = extraArguments});
    }
    static void SetUpTestSuite() { startServer(); }
    static void TearDownTestSuite()
    {
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override
    {
        ASSERT_NE(s_server->port(), 0) << s_server->startError().toStdString();
    }

    std::unique_ptr<Client> logIn(const char *user)
    {
        auto client = std::make_unique<Client>(s_server->port(), QString::fromLatin1(user));
        EXPECT_TRUE(client->verified()) << user;
        return client;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<AppServerProcess> s_server;
};

// The text of the error answer `call` gets; empty when it got none.
inline QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Net::ServerError &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace WireTest
