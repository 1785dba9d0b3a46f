#include "core/loginguard.h"

#include <gtest/gtest.h>

namespace {

using Server::Limits;
using Server::LoginGuard;

Limits limits()
{
    Limits l;
    l.freeLoginFailures = 5;
    l.loginDelayMs = 10000;
    l.addressLoginChecks = 8;
    l.addressLoginIntervalMs = 1000;
    l.maxLoginDelayMs = 30000;
    return l;
}

// A wait as admitted, to the second: the test's own steps take a few milliseconds.
int seconds(int ms)
{
    return ms < 0 ? -1 : (ms + 500) / 1000;
}

TEST(LoginGuard, ANameGetsAHandfulOfChecksAtOnceThenOnePerInterval)
{
    const Limits l = limits();
    LoginGuard guard(l);
    QList<int> waits;
    for (int i = 0; i < 9; ++i)
        waits.append(
            seconds(guard.admit(QStringLiteral("koper"), QStringLiteral("10.0.0.%1").arg(i))));
    // Counted when admitted: five at once, then 10 s apart, refused past 30 s.
    EXPECT_EQ(waits, (QList<int>{0, 0, 0, 0, 0, 10, 20, 30, -1}));
    // A refused attempt takes no turn; another name is not held up.
    EXPECT_EQ(seconds(guard.admit(QStringLiteral("koper"), QStringLiteral("10.0.1.1"))), -1);
    EXPECT_EQ(guard.admit(QStringLiteral("abonnee"), QStringLiteral("10.0.0.1")), 0);
}

TEST(LoginGuard, ARightPasswordGivesItsTurnBack)
{
    const Limits l = limits();
    LoginGuard guard(l);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(guard.admit(QStringLiteral("koper"), QStringLiteral("10.0.0.1")), 0) << i;
        guard.succeeded(QStringLiteral("koper"), QStringLiteral("10.0.0.1"));
    }
}

TEST(LoginGuard, AnAddressIsLimitedAsAWholeOnlyAtItsOwnHigherRate)
{
    const Limits l = limits();
    LoginGuard guard(l);
    QList<int> waits;
    for (int i = 0; i < 10; ++i)
        waits.append(
            seconds(guard.admit(QStringLiteral("naam%1").arg(i), QStringLiteral("10.0.0.1"))));
    EXPECT_EQ(waits, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(guard.admit(QStringLiteral("naam0"), QStringLiteral("10.0.0.2")), 0);
}

} // namespace
