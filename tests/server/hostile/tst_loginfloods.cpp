#include "server/wireclient.h"
#include "support/loginprobe.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Guessing from one address or spraying names from many addresses of the machine's own network
// (127.0.0.0/8), with the server's own limits: nothing ages out of the minute during a test, so
// what is checked and what is held is exact. Each test has a fresh server.
class LoginFloods : public WireTest::Suite
{
protected:
    static void SetUpTestSuite() {}
    void SetUp() override
    {
        startServer();
        Suite::SetUp();
    }

    // The same database again, as after the server stopped and started.
    void restartServer()
    {
        const QString file = s_server->databaseFile();
        s_server.reset();
        s_server = std::make_unique<AppServerProcess>(
            AppServerProcess::Options{.databaseFile = file, .lots = 40});
        ASSERT_NE(s_server->port(), 0) << s_server->startError().toStdString();
    }

    std::unique_ptr<LoginProbe> probe(const char *address)
    {
        return std::make_unique<LoginProbe>(s_server->port(), QString::fromLatin1(address));
    }

    // A login from `address` that is answered, with its result.
    int logIn(const char *address, const char *user, const char *password)
    {
        const auto p = probe(address);
        p->send(QString::fromLatin1(user), QString::fromLatin1(password));
        if (!QTest::qWaitFor([&] { return !p->results().isEmpty(); }, 15000))
            return -1;
        return p->results().first();
    }

    // Names sprayed from as many addresses of the network, one guess each.
    std::vector<std::unique_ptr<LoginProbe>> spray(int count)
    {
        std::vector<std::unique_ptr<LoginProbe>> probes;
        for (int i = 1; i <= count; ++i) {
            probes.push_back(
                probe(qPrintable(QStringLiteral("127.0.%1.%2").arg(i).arg(i % 7 + 1))));
            probes.back()->send(QStringLiteral("naam%1").arg(i), QStringLiteral("fout"));
        }
        return probes;
    }

    static int count(const std::vector<std::unique_ptr<LoginProbe>> &probes, int result)
    {
        int n = 0;
        for (const auto &p : probes)
            n += int(p->results().count(result));
        return n;
    }
    static int answered(const std::vector<std::unique_ptr<LoginProbe>> &probes)
    {
        int n = 0;
        for (const auto &p : probes)
            n += int(p->results().size());
        return n;
    }
    // Every held answer says when to come back, at the latest when the minute is over.
    static void expectRetryTimes(const std::vector<std::unique_ptr<LoginProbe>> &probes)
    {
        for (const auto &p : probes) {
            for (qsizetype i = 0; i < p->results().size(); ++i) {
                if (p->results().at(i) != Net::Login::LoginWait)
                    continue;
                EXPECT_GE(p->retryAfterMs().at(i), 1);
                EXPECT_LE(p->retryAfterMs().at(i), 60000);
            }
        }
    }
};

TEST_F(LoginFloods, AGuessedNameKeepsItsOwnerAndTheGuessingAddressItsOtherUsers)
{
    std::vector<std::unique_ptr<LoginProbe>> guesses;
    for (int i = 0; i < 20; ++i) {
        guesses.push_back(probe("127.0.0.1"));
        guesses.back()->send(QStringLiteral("koper3"), QStringLiteral("fout%1").arg(i));
    }
    // Three checked from the address; the others are told at once to come back later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered(guesses) == 20; }, 30000))
        << answered(guesses);
    EXPECT_EQ(count(guesses, 2), 3);
    EXPECT_EQ(count(guesses, Net::Login::LoginWait), 17);
    expectRetryTimes(guesses);

    // The owner from another address, another user from the guessing address: let in.
    EXPECT_EQ(logIn("127.0.0.2", "koper3", "koper3"), 0);
    EXPECT_EQ(logIn("127.0.0.1", "koper", "koper"), 0);

    // Guesses from other addresses of the network get one more check of the name, then wait.
    for (const char *address : {"127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        guesses.push_back(probe(address));
        guesses.back()->send(QStringLiteral("koper3"), QStringLiteral("fout"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered(guesses) == 23; }, 30000));
    EXPECT_EQ(count(guesses, 2), 4);
    EXPECT_EQ(count(guesses, Net::Login::LoginWait), 19);
    EXPECT_EQ(logIn("127.0.0.1", "groothandel", "groothandel"), 0);
    // The name's last check of the minute is left to its owner where he logged in before.
    EXPECT_EQ(logIn("127.0.0.2", "koper3", "koper3"), 0);
    expectRetryTimes(guesses);
}

TEST_F(LoginFloods, SprayingNamesFromManyAddressesOfANetworkGetsTheChecksOfOne)
{
    // koper logs in from this machine before: the spray does not hold him up.
    const auto koper = probe("127.0.0.1");
    koper->send(QStringLiteral("koper"), QStringLiteral("koper"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return koper->results() == QList<int>{0}; }, 15000));

    const auto sprayed = spray(40);
    // Thirty checks a minute for the network, as for one address; the rest are held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered(sprayed) == 40; }, 60000))
        << answered(sprayed);
    EXPECT_EQ(count(sprayed, 1), 30);
    EXPECT_EQ(count(sprayed, Net::Login::LoginWait), 10);
    expectRetryTimes(sprayed);

    koper->send(QStringLiteral("koper"), QStringLiteral("koper"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return koper->results().size() == 2; }, 15000));
    EXPECT_EQ(koper->results().last(), 0);
}

TEST_F(LoginFloods, TheAddressesANameLoggedInFromAreKeptAcrossARestart)
{
    EXPECT_EQ(logIn("127.0.0.9", "koper", "koper"), 0);
    restartServer();

    const auto sprayed = spray(40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered(sprayed) == 40; }, 60000))
        << answered(sprayed);
    EXPECT_EQ(count(sprayed, 1), 30);
    EXPECT_EQ(logIn("127.0.0.9", "koper", "koper"), 0) << "known at his address";
    EXPECT_EQ(logIn("127.0.0.10", "groothandel", "groothandel"), Net::Login::LoginWait)
        << "new to the spraying network";
}

TEST_F(LoginFloods, TheLoginsOfAClosedConnectionAreNotChecked)
{
    auto sprayed = spray(30);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(sprayed.begin(), sprayed.end(),
                               [](const auto &p) { return p->isConnected(); });
        },
        15000));
    for (const auto &p : sprayed)
        p->close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s_server->log().count(": gesloten") == qsizetype(sprayed.size()); }, 15000));
    // Those the server did not check before their connection closed hold nobody up: the
    // network has checks left for a user new to it.
    EXPECT_GT(s_server->log().count("vervalt"), 0);
    EXPECT_EQ(logIn("127.0.0.10", "groothandel", "groothandel"), 0);
}

} // namespace
