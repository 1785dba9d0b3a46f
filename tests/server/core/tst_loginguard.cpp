#include "core/loginguard.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using Server::Limits;
using Server::LoginGuard;
using Outcome = LoginGuard::Outcome;

Limits limits()
{
    Limits l;
    l.loginWindowMs = 60000;
    l.loginChecksPerName = 5;
    l.loginChecksPerNameAndNetwork = 4;
    l.loginChecksPerNameAndAddress = 3;
    l.loginChecksPerNetwork = 8;
    l.waitingLoginsPerAddress = 3;
    return l;
}

// Admits attempts and notes which ones were started.
class Attempts
{
public:
    explicit Attempts(LoginGuard &guard)
        : m_guard(guard)
    {}
    // The attempt's number, or -1 when refused.
    int admit(const QString &name, const QString &address)
    {
        const int number = m_admitted++;
        return m_guard.admit(name, address, [this, number] { m_started.append(number); }) ? number
                                                                                          : -1;
    }
    int admit(const char *name, const char *address = "10.0.0.1")
    {
        return admit(QString::fromLatin1(name), QString::fromLatin1(address));
    }
    bool started(int number) const { return m_started.contains(number); }
    qsizetype startedCount() const { return m_started.size(); }
    void fail(const char *name, const char *address = "10.0.0.1")
    {
        m_guard.finished(QString::fromLatin1(name), QString::fromLatin1(address), Outcome::Failed);
    }
    void succeed(const char *name, const char *address = "10.0.0.1")
    {
        m_guard.finished(QString::fromLatin1(name), QString::fromLatin1(address),
                         Outcome::Succeeded);
    }

private:
    LoginGuard &m_guard;
    int m_admitted = 0;
    QList<int> m_started;
};

class LoginGuardTest : public ::testing::Test
{
protected:
    Limits l = limits();
    LoginGuard guard{l};
    Attempts attempts{guard};
};

TEST_F(LoginGuardTest, AFloodFromOneAddressLeavesTheNameToOthersAndOtherNamesAlone)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_GE(attempts.admit("koper"), 0) << i;
    // Three checks at once from the address, three wait their turn; more are refused.
    EXPECT_EQ(attempts.startedCount(), 3);
    EXPECT_EQ(guard.waiting(QStringLiteral("koper")), 3);
    EXPECT_EQ(attempts.admit("koper"), -1);
    for (int i = 0; i < 3; ++i)
        attempts.fail("koper");
    EXPECT_EQ(attempts.startedCount(), 3) << "failures keep their turns for the window";

    // The owner from elsewhere, another name from the flooding address: checked at once.
    EXPECT_TRUE(attempts.started(attempts.admit("koper", "192.168.1.20")));
    EXPECT_TRUE(attempts.started(attempts.admit("koper", "10.0.0.2")));
    EXPECT_TRUE(attempts.started(attempts.admit("abonnee", "10.0.0.1")));
}

TEST_F(LoginGuardTest, ANameGetsItsChecksWhateverTheAddressesAndTheLeastServedGoFirst)
{
    for (const char *address : {"10.1.0.1", "10.2.0.1"}) {
        for (int i = 0; i < 4; ++i)
            attempts.admit("koper", address);
    }
    EXPECT_EQ(attempts.startedCount(), 5);
    // A right password frees its check at once: the one waiting from the address that had the
    // fewest checks goes first, before the older ones of busier addresses.
    const int owner = attempts.admit("koper", "172.16.0.9");
    EXPECT_FALSE(attempts.started(owner));
    attempts.succeed("koper", "10.1.0.1");
    EXPECT_TRUE(attempts.started(owner));
    EXPECT_EQ(attempts.startedCount(), 6);
}

TEST_F(LoginGuardTest, AnAddressTheNameLoggedInFromBeforeIsNotHeldUpByItsNetwork)
{
    attempts.admit("koper", "127.0.0.2");
    attempts.succeed("koper", "127.0.0.2");
    for (const char *address : {"127.0.0.3", "127.0.0.4"}) {
        for (int i = 0; i < 3; ++i)
            attempts.admit("koper", address);
    }
    EXPECT_EQ(attempts.startedCount(), 1 + l.loginChecksPerNameAndNetwork);
    EXPECT_FALSE(attempts.started(attempts.admit("koper", "127.0.0.5")));
    EXPECT_TRUE(attempts.started(attempts.admit("koper", "127.0.0.2")));
}

TEST_F(LoginGuardTest, SprayingNamesFromOneNetworkGetsTheChecksOfOneAddress)
{
    // A right password from the network first: that name is known there.
    attempts.admit("koper", "127.0.0.1");
    attempts.succeed("koper", "127.0.0.1");
    for (int i = 0; i < 40; ++i)
        attempts.admit(QStringLiteral("naam%1").arg(i),
                       QStringLiteral("127.0.%1.%2").arg(i).arg(i));
    EXPECT_EQ(attempts.startedCount(), 1 + l.loginChecksPerNetwork);
    EXPECT_TRUE(attempts.started(attempts.admit("koper", "127.0.0.1")));
    EXPECT_FALSE(attempts.started(attempts.admit("abonnee", "::1")));
    EXPECT_TRUE(attempts.started(attempts.admit("abonnee", "10.0.0.1")));
}

TEST_F(LoginGuardTest, RightPasswordsDoNotCount)
{
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(attempts.started(attempts.admit("koper")));
        attempts.succeed("koper");
    }
}

TEST_F(LoginGuardTest, FailuresCountForTheirWindow)
{
    l.loginWindowMs = 300;
    for (int i = 0; i < 3; ++i) {
        attempts.admit("koper");
        attempts.fail("koper");
    }
    const int next = attempts.admit("koper");
    EXPECT_FALSE(attempts.started(next));
    EXPECT_TRUE(QTest::qWaitFor([&] { return attempts.started(next); }, 5000));
}

TEST(LoginGuard, NetworksOfAddresses)
{
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        {"127.0.0.1", "127.45.6.7", true},         {"127.0.0.1", "::1", true},
        {"10.0.0.1", "10.0.0.254", true},          {"10.0.0.1", "::ffff:10.0.0.9", true},
        {"10.0.0.1", "10.0.1.1", false},           {"2001:db8::1", "2001:db8::ffff:1", true},
        {"2001:db8::1", "2001:db8:0:1::1", false}, {"10.0.0.1", "127.0.0.1", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LoginGuard::networkOf(QString::fromLatin1(c.a)) ==
                      LoginGuard::networkOf(QString::fromLatin1(c.b)),
                  c.same)
            << c.a << " " << c.b;
    }
}

} // namespace
