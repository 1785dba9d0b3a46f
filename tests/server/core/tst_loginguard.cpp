#include "core/loginguard.h"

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
    return l;
}

// The guard on a clock the test moves; attempts by name and address, the admission told.
class LoginGuardTest : public ::testing::Test
{
protected:
    LoginGuard::Admission admit(const char *name, const char *address = "10.0.0.1")
    {
        return guard.admit(QString::fromLatin1(name), QString::fromLatin1(address));
    }
    bool checked(const char *name, const char *address = "10.0.0.1")
    {
        return admit(name, address).check;
    }
    // How long the attempt is told to wait; 0 when it is checked (and then fails at once).
    qint64 heldMs(const char *name, const char *address = "10.0.0.1")
    {
        const LoginGuard::Admission a = admit(name, address);
        if (a.check)
            fail(name, address);
        return a.check ? 0 : a.retryAfterMs;
    }
    void fail(const char *name, const char *address = "10.0.0.1")
    {
        guard.finished(QString::fromLatin1(name), QString::fromLatin1(address), Outcome::Failed);
    }
    void succeed(const char *name, const char *address = "10.0.0.1")
    {
        guard.finished(QString::fromLatin1(name), QString::fromLatin1(address), Outcome::Succeeded);
    }
    // A wrong password checked from the address.
    void guess(const char *name, const char *address = "10.0.0.1")
    {
        ASSERT_TRUE(checked(name, address)) << name << " from " << address;
        fail(name, address);
    }

    Limits l = limits();
    qint64 now = 0;
    LoginGuard guard{l, [this] { return now; }};
};

TEST_F(LoginGuardTest, AFloodFromOneAddressLeavesTheNameToOthersAndOtherNamesAlone)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(checked("koper")) << i;
    // Held while three run: told to come back when they are expected to have ended.
    EXPECT_EQ(admit("koper").retryAfterMs, LoginGuard::CheckMs);
    for (int i = 0; i < 3; ++i)
        fail("koper");
    now = 1000;
    EXPECT_EQ(admit("koper").retryAfterMs, l.loginWindowMs - 1000)
        << "failures keep their turns for the window";
    EXPECT_EQ(admit("koper").retryAfterMs, l.loginWindowMs - 1000)
        << "a second attempt from there is told the same turn";
    EXPECT_EQ(guard.booked(QStringLiteral("koper")), 1);

    // The owner from elsewhere, another name from the flooding address: checked at once.
    EXPECT_TRUE(checked("koper", "192.168.1.20"));
    EXPECT_TRUE(checked("koper", "10.0.0.2"));
    EXPECT_TRUE(checked("abonnee", "10.0.0.1"));
}

TEST_F(LoginGuardTest, TheOneToldToComeBackKeepsHisTurn)
{
    // The name's five checks of the minute, from five networks, one a millisecond.
    for (int i = 0; i < 5; ++i) {
        now = i;
        guess("koper", qPrintable(QStringLiteral("10.%1.0.1").arg(i)));
    }
    now = 1000;
    EXPECT_EQ(heldMs("koper", "10.9.0.1"), l.loginWindowMs - 1000);
    now = 2000;
    // Asked later, told a later turn: the first booked one is not taken.
    EXPECT_EQ(heldMs("koper", "10.8.0.1"), l.loginWindowMs + 1 - 2000);
    now = l.loginWindowMs;
    EXPECT_EQ(heldMs("koper", "10.8.0.1"), 1) << "early: the same turn";
    EXPECT_TRUE(checked("koper", "10.9.0.1"));
    now = l.loginWindowMs + 1;
    EXPECT_TRUE(checked("koper", "10.8.0.1"));
}

TEST_F(LoginGuardTest, KnownAddressesAndTheLeastServedAddressGoFirst)
{
    ASSERT_TRUE(checked("koper", "172.16.0.9"));
    succeed("koper", "172.16.0.9");
    // Two addresses take the name's five checks, one a millisecond; the busier one asks again
    // first.
    for (int i = 0; i < 5; ++i) {
        now = i;
        guess("koper", i < 3 ? "10.1.0.1" : "10.2.0.1");
    }
    now = 1000;
    const qint64 busier = heldMs("koper", "10.1.0.1");
    const qint64 fewer = heldMs("koper", "10.2.0.1");
    EXPECT_EQ(fewer, busier) << "the address with fewer checks takes the first turn";
    const qint64 owner = heldMs("koper", "172.16.0.9");
    EXPECT_EQ(owner, fewer) << "the known address goes before both";

    // Back at the turn: the owner is checked, the others are told later turns.
    now += owner;
    EXPECT_TRUE(checked("koper", "172.16.0.9"));
    succeed("koper", "172.16.0.9");
    EXPECT_TRUE(checked("koper", "10.2.0.1"));
    EXPECT_GT(heldMs("koper", "10.1.0.1"), 0);
}

TEST_F(LoginGuardTest, AnAddressTheNameLoggedInFromBeforeIsNotHeldUpByItsNetwork)
{
    guard.remember(QStringLiteral("koper"), QStringLiteral("127.0.0.2"));
    for (const char *address : {"127.0.0.3", "127.0.0.4"}) {
        for (int i = 0; i < 2; ++i)
            guess("koper", address);
    }
    EXPECT_GT(heldMs("koper", "127.0.0.5"), 0);
    EXPECT_TRUE(checked("koper", "127.0.0.2"));
}

TEST_F(LoginGuardTest, SprayingNamesFromOneNetworkGetsTheChecksOfOneAddress)
{
    // A right password from the network first: that name is known there.
    ASSERT_TRUE(checked("koper", "127.0.0.1"));
    succeed("koper", "127.0.0.1");
    int checks = 0;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("naam%1").arg(i);
        const QString address = QStringLiteral("127.0.%1.%2").arg(i).arg(i);
        if (guard.admit(name, address).check) {
            ++checks;
            guard.finished(name, address, Outcome::Failed);
        }
    }
    EXPECT_EQ(checks, l.loginChecksPerNetwork);
    EXPECT_TRUE(checked("koper", "127.0.0.1"));
    EXPECT_GT(heldMs("abonnee", "::1"), 0);
    EXPECT_TRUE(checked("abonnee", "10.0.0.1"));
}

TEST_F(LoginGuardTest, AnAddressThatHoldsNoTurnGoesBeforeASprayingOne)
{
    for (int i = 0; i < l.loginChecksPerNetwork; ++i) {
        now = i;
        guess(qPrintable(QStringLiteral("naam%1").arg(i)), "127.0.0.5");
    }
    now = 100;
    const qint64 firstTurn = now + heldMs("naam100", "127.0.0.5");
    EXPECT_EQ(now + heldMs("naam101", "127.0.0.5"), firstTurn + 1);
    now = 200;
    // Asked later, from an address of the same network without checks or turns: first.
    EXPECT_EQ(now + heldMs("abonnee", "127.0.0.6"), firstTurn);
}

TEST_F(LoginGuardTest, OneWhoAsksAgainBeforeHisTurnGoesAfterOneWhoWaits)
{
    guess("koper", "10.0.0.1");
    now = 30000;
    for (int i = 1; i < 5; ++i)
        guess("koper", qPrintable(QStringLiteral("10.%1.0.1").arg(i)));
    // One check of the name frees at the end of the first failure's minute.
    const qint64 turn = l.loginWindowMs;
    now = 30100;
    EXPECT_EQ(now + heldMs("koper", "10.7.0.1"), turn);
    now = 30200;
    EXPECT_EQ(now + heldMs("koper", "10.7.0.1"), turn) << "alone, he keeps it";
    now = 30300;
    EXPECT_EQ(now + heldMs("koper", "10.8.0.1"), turn) << "the one who waits goes first";
    now = turn;
    EXPECT_TRUE(checked("koper", "10.8.0.1"));
    EXPECT_GT(heldMs("koper", "10.7.0.1"), 0);
}

TEST_F(LoginGuardTest, RightPasswordsDoNotCount)
{
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(checked("koper"));
        succeed("koper");
    }
}

TEST_F(LoginGuardTest, FailuresCountForTheirWindow)
{
    for (int i = 0; i < 3; ++i)
        guess("koper");
    EXPECT_EQ(heldMs("koper"), l.loginWindowMs);
    now = l.loginWindowMs;
    EXPECT_TRUE(checked("koper"));
}

TEST_F(LoginGuardTest, ATurnNobodyCameBackForLapses)
{
    for (int i = 0; i < 5; ++i)
        guess("koper", qPrintable(QStringLiteral("10.%1.0.1").arg(i)));
    EXPECT_EQ(heldMs("koper", "10.6.0.1"), l.loginWindowMs);
    // Four checks after its grace: the fifth is not kept out by the turn of one who stayed away.
    now = l.loginWindowMs + LoginGuard::GraceMs + 1;
    for (int i = 10; i < 14; ++i)
        guess("koper", qPrintable(QStringLiteral("10.%1.0.1").arg(i)));
    EXPECT_TRUE(checked("koper", "10.20.0.1"));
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
