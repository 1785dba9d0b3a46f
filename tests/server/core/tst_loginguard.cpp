#include "core/loginguard.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using Server::Limits;
using Server::LoginGuard;

Limits limits()
{
    Limits l;
    l.freeLoginFailures = 5;
    l.loginWindowMs = 60000;
    l.maxWaitingLogins = 3;
    l.addressLoginChecks = 8;
    return l;
}

// Admits attempts and notes which ones were started.
class Attempts
{
public:
    explicit Attempts(LoginGuard &guard)
        : m_guard(guard)
    {}
    bool admit(const char *name, const char *address = "10.0.0.1")
    {
        const int number = m_admitted++;
        return m_guard.admit(QString::fromLatin1(name), QString::fromLatin1(address),
                             [this, number] { m_started.append(number); });
    }
    const QList<int> &started() const { return m_started; }

private:
    LoginGuard &m_guard;
    int m_admitted = 0;
    QList<int> m_started;
};

TEST(LoginGuard, ANameGetsAHandfulOfChecksThenEachWaitsItsTurn)
{
    const Limits l = limits();
    LoginGuard guard(l);
    Attempts attempts(guard);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(attempts.admit("koper")) << i;
    // Counted when admitted: five at once, whatever the connections; three wait, more are refused.
    EXPECT_EQ(attempts.started(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(guard.waiting(QStringLiteral("koper")), 3);
    EXPECT_FALSE(attempts.admit("koper"));
    // Two wrong passwords keep their turns for the window; a right one gives its turn back.
    guard.finished(QStringLiteral("koper"), QStringLiteral("10.0.0.1"), true);
    guard.finished(QStringLiteral("koper"), QStringLiteral("10.0.0.1"), true);
    EXPECT_EQ(attempts.started().size(), 5);
    guard.finished(QStringLiteral("koper"), QStringLiteral("10.0.0.1"), false);
    EXPECT_EQ(attempts.started(), (QList<int>{0, 1, 2, 3, 4, 5}));
    // Another name from the same address is not held up.
    EXPECT_TRUE(attempts.admit("abonnee"));
    EXPECT_EQ(attempts.started().last(), 9);
}

TEST(LoginGuard, RightPasswordsDoNotCount)
{
    const Limits l = limits();
    LoginGuard guard(l);
    Attempts attempts(guard);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(attempts.admit("koper"));
        ASSERT_EQ(attempts.started().size(), i + 1);
        guard.finished(QStringLiteral("koper"), QStringLiteral("10.0.0.1"), false);
    }
}

TEST(LoginGuard, FailuresCountForTheirWindowAndAnAddressAtItsOwnHigherLimit)
{
    Limits l = limits();
    l.loginWindowMs = 300;
    LoginGuard guard(l);
    Attempts attempts(guard);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(attempts.admit("koper"));
        guard.finished(QStringLiteral("koper"), QStringLiteral("10.0.0.1"), true);
    }
    ASSERT_TRUE(attempts.admit("koper"));
    EXPECT_EQ(attempts.started().size(), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return attempts.started().size() == 6; }, 5000));
    guard.finished(QStringLiteral("koper"), QStringLiteral("10.0.0.1"), true);
    // The address: eight checks running or failed within the window, over all names; then
    // refused.
    for (const char *name : {"a", "b", "c", "d", "e", "f", "g"})
        EXPECT_TRUE(attempts.admit(name, "10.0.0.1")) << name;
    EXPECT_FALSE(attempts.admit("ander", "10.0.0.1"));
    EXPECT_TRUE(attempts.admit("ander", "10.0.0.2"));
}

} // namespace
