#include "tst_connection_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

namespace {

TEST_F(ConnectionTest, RefusedLoginsReportTheirCodeAndDoNotConnect)
{
    logIn(QStringLiteral("koper"), QStringLiteral("fout"));
    EXPECT_FALSE(m_login.verified);
    EXPECT_EQ(m_login.code, 2);
    EXPECT_FALSE(m_module->Connected());
    EXPECT_FALSE(m_module->tmrCheckalive().isActive());
    EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("edi"))).exists());

    // A further attempt on the same module, as the login dialog makes it.
    logIn(QStringLiteral("niemand"), QStringLiteral("koper"));
    EXPECT_FALSE(m_login.verified);
    EXPECT_EQ(m_login.code, 1);
    EXPECT_FALSE(m_module->Connected());
    ASSERT_TRUE(roundTrip(m_module->AstaClientSocket1()));
    EXPECT_EQ(m_tap->count(3), 0);
}

TEST_F(ConnectionTest, AcceptedLoginConnectsAndAnnouncesTheClient)
{
    m_server->command(QStringLiteral("state 1"));
    logIn(QStringLiteral("koper"), QStringLiteral("koper"));
    EXPECT_TRUE(m_login.verified);
    EXPECT_EQ(m_login.code, 0);
    EXPECT_EQ(m_login.kind, 4);
    EXPECT_FALSE(m_login.userName.isEmpty());
    EXPECT_TRUE(m_module->Connected());
    EXPECT_EQ(m_module->ServerMode(), 1);
    EXPECT_GT(m_module->TradePeriodMinutes(), 0);
    EXPECT_NE(m_module->CatalogDate(), Rtl::DateTime());
    EXPECT_LT(std::abs(m_module->ClockOffset()), 1.0 / 1440); // same machine, same clock
    EXPECT_TRUE(m_module->tmrTijd().isActive());
    EXPECT_TRUE(m_module->tmrTijdVerhandel().isActive());
    EXPECT_TRUE(m_module->tmrCheckalive().isActive());
    EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("edi"))).exists());

    // Coded message 3 follows the verified answer, and the server takes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tap->count(3) == 1; }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_server->log().contains("gecodeerd bericht 3"); }, 5000));
}

TEST_F(ConnectionTest, ServerBroadcastsAndBuyerLimitReachTheModule)
{
    logIn(QStringLiteral("koper"), QStringLiteral("koper"));
    ASSERT_TRUE(m_module->Connected());
    std::vector<int> states;
    m_module->SetOnServerModeChange([&](QObject *, quint8 s) { states.push_back(s); });
    int limitEvents = 0;
    double first = 0, second = 0;
    m_module->SetOnLimitStatus([&](QObject *, bool, double a, double b) {
        ++limitEvents;
        first = a;
        second = b;
    });

    m_server->command(QStringLiteral("state 3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.empty(); }, 5000));
    EXPECT_EQ(m_module->GetServerMode(), 3);
    EXPECT_GT(m_module->TradeEnd(), m_module->TradeStart());

    m_server->command(QStringLiteral("nextmatch 14-06-2031 14:00"));
    const Rtl::DateTime match = *Rtl::parseDateTime(QStringLiteral("14-06-2031 14:00"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_module->NextMatch() == match; }, 5000));

    m_server->command(QStringLiteral("catalog 05-06-2031 09-06-2031"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return m_module->CatalogDate() == *Rtl::parseDate(QStringLiteral("05-06-2031")) &&
                   m_module->NextCatalogDate() == *Rtl::parseDate(QStringLiteral("09-06-2031"));
        },
        5000));

    // Texts the module drops leave everything as it was.
    m_server->command(QStringLiteral("broadcast CATALOG;31/02/2031"));
    m_server->command(QStringLiteral("broadcast catalog;01/01/2031"));
    m_server->command(QStringLiteral("broadcast MATCH;1"));
    m_server->command(QStringLiteral("limit koper T 150000 200000"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return limitEvents == 1; }, 5000));
    EXPECT_EQ(m_module->CatalogDate(), *Rtl::parseDate(QStringLiteral("05-06-2031")));
    EXPECT_TRUE(m_module->BuyerLimitExceeded());
    EXPECT_DOUBLE_EQ(first, 1500.0);
    EXPECT_DOUBLE_EQ(second, 2000.0);

    m_server->command(QStringLiteral("limit koper F 1 2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return limitEvents == 2; }, 5000));
    EXPECT_TRUE(m_module->BuyerLimitOK());
    EXPECT_EQ(states, std::vector<int>{3});
}

// The moments at which a timer fires, taken as its timer event arrives, before the timer's own
// handler sends and starts it again.
class FireTimes : public QObject
{
public:
    explicit FireTimes(QTimer &timer)
    {
        m_clock.start();
        timer.installEventFilter(this);
    }
    QList<qint64> nsecs() const { return m_nsecs; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            m_nsecs.append(m_clock.nsecsElapsed());
        return false;
    }

private:
    QElapsedTimer m_clock;
    QList<qint64> m_nsecs;
};

TEST_F(ConnectionTest, KeepAliveAtItsIntervalWhileConnectedAndNotAfter)
{
    // The interval is 5000 ms (checked without a server); a short one keeps this test quick.
    const int interval = 400;
    m_module->tmrCheckalive().setInterval(interval);
    // A timer that may fire early (Qt's coarse timers, up to 5 %) would be no keep-alive at its
    // interval.
    EXPECT_EQ(m_module->tmrCheckalive().timerType(), Qt::PreciseTimer);
    const FireTimes fires(m_module->tmrCheckalive());
    logIn(QStringLiteral("koper"), QStringLiteral("koper"));
    ASSERT_TRUE(m_module->Connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tap->count(100) >= 4; }, 10 * interval + 5000));
    // Every firing sends one keep-alive, and no firing comes before the interval since the one
    // before it: the timer starts again only after its handler has sent. Only the moment of
    // firing is the timer's to keep; when a keep-alive reaches the server depends on the load.
    // One millisecond for the timers' rounding to whole milliseconds.
    const QList<qint64> times = fires.nsecs();
    ASSERT_GE(times.size(), 4);
    for (qsizetype i = 1; i < times.size(); ++i)
        EXPECT_GE(times.at(i) - times.at(i - 1), (interval - 1) * 1000000LL) << "firing " << i;
    // Late it may be on a loaded machine, but not by whole intervals: the mean of three gaps.
    EXPECT_LE((times.at(3) - times.at(0)) / 3, interval * 3 / 2 * 1000000LL);
    const qsizetype fired = fires.nsecs().size();
    ASSERT_TRUE(roundTrip(m_module->AstaClientSocket1()));
    EXPECT_GE(m_tap->count(100), fired);

    // A dropped connection: the subscriber still sees the live flag, then the keep-alive stops.
    std::vector<std::pair<bool, bool>> seen;
    m_module->SetOnConnectStatusChange([&](QObject *, bool active, const QString &) {
        seen.emplace_back(active, m_module->Connected());
    });
    m_tap->cut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000));
    EXPECT_EQ(seen.front(), std::make_pair(false, true));
    EXPECT_FALSE(m_module->Connected());
    EXPECT_FALSE(m_module->tmrCheckalive().isActive());
}

} // namespace
