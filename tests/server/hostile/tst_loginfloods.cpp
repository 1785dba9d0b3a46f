#include "server/wireclient.h"
#include "support/loginprobe.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Guessing from one address or spraying names from many addresses of the machine's own network
// (127.0.0.0/8), with the server's own limits: nothing ages out of the minute during a test, so
// what is checked, refused and kept waiting is exact. Each test has a fresh server.
class LoginFloods : public WireTest::Suite
{
protected:
    static void SetUpTestSuite() {}
    void SetUp() override
    {
        startServer();
        Suite::SetUp();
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
};

TEST_F(LoginFloods, AGuessedNameKeepsItsOwnerAndTheGuessingAddressItsOtherUsers)
{
    std::vector<std::unique_ptr<LoginProbe>> guesses;
    for (int i = 0; i < 20; ++i) {
        guesses.push_back(probe("127.0.0.1"));
        guesses.back()->send(QStringLiteral("koper3"), QStringLiteral("fout%1").arg(i));
    }
    // Three checked from the address, ten waiting, seven refused without a check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered(guesses) == 10; }, 30000))
        << answered(guesses);
    EXPECT_EQ(count(guesses, 2), 3);
    EXPECT_EQ(count(guesses, 6), 7);

    // The owner from another address, another user from the guessing address: let in.
    EXPECT_EQ(logIn("127.0.0.2", "koper3", "koper3"), 0);
    EXPECT_EQ(logIn("127.0.0.1", "koper", "koper"), 0);

    // Guesses from other addresses of the network get one more check of the name, then wait.
    for (const char *address : {"127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        guesses.push_back(probe(address));
        guesses.back()->send(QStringLiteral("koper3"), QStringLiteral("fout"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered(guesses) == 11; }, 30000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return s_server->log().count("wacht op zijn beurt") == 12; }, 15000))
        << "ten from the first address and two from others wait";
    EXPECT_EQ(logIn("127.0.0.1", "groothandel", "groothandel"), 0);
    // The name's last check of the minute is left to its owner where he logged in before.
    EXPECT_EQ(logIn("127.0.0.2", "koper3", "koper3"), 0);
    EXPECT_EQ(count(guesses, 2), 4);
    EXPECT_EQ(answered(guesses), 11);
}

TEST_F(LoginFloods, SprayingNamesFromManyAddressesOfANetworkGetsTheChecksOfOne)
{
    // koper logs in from this machine before: the spray does not hold him up.
    const auto koper = probe("127.0.0.1");
    koper->send(QStringLiteral("koper"), QStringLiteral("koper"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return koper->results() == QList<int>{0}; }, 15000));

    std::vector<std::unique_ptr<LoginProbe>> spray;
    for (int i = 1; i <= 40; ++i) {
        spray.push_back(probe(qPrintable(QStringLiteral("127.0.%1.%2").arg(i).arg(i % 7 + 1))));
        spray.back()->send(QStringLiteral("naam%1").arg(i), QStringLiteral("fout"));
    }
    // Thirty checks a minute for the network, as for one address; the rest wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered(spray) == 30; }, 60000)) << answered(spray);
    EXPECT_EQ(count(spray, 1), 30);

    koper->send(QStringLiteral("koper"), QStringLiteral("koper"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return koper->results().size() == 2; }, 15000));
    EXPECT_EQ(koper->results().last(), 0);
    EXPECT_EQ(answered(spray), 30);
}

} // namespace
