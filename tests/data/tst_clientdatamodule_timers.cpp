/*
 * Drives the trade-period timer of the client data module by hand. A login answer with a period
 * and server mode 3 sets the trade start to the fake clock. The test then moves that clock, calls
 * the tick handler once, and checks what the handler reported and the timer's state afterwards.
 * The last two tests show when a tick sends nothing and what starts a stopped timer again.
 */
#include "tst_clientdatamodule_fixture.h"

namespace {

struct TickCase
{
    // Sent as the VerhandelPeriode login parameter; zero and negative periods are cases of their
    // own.
    int periodMinutes;
    double minutesAfterStart; // of the clock at the tick
    int events;               // 0 or 1
    // Rounded share of the period that has passed; it is checked only when an event is expected.
    int percent;
    bool running; // the timer after the tick
    int interval; // when running
};

// Names the case in the test output instead of its bytes.
void PrintTo(const TickCase &c, std::ostream *os)
{
    *os << c.periodMinutes << " min period, tick at " << c.minutesAfterStart << " min";
}

class TradePeriodTest : public ClientDataModuleTest, public ::testing::WithParamInterface<TickCase>
{
};

// The handler captures every argument so each can be checked against the fake clock and the
// module's trade end.
TEST_P(TradePeriodTest, Tick)
{
    const TickCase c = GetParam();
    TdmXBQClient &dm = module();
    Net::ParamList params = loginParams();
    params.paramByName(u"VerhandelPeriode").setInteger(c.periodMinutes);
    params.paramByName(u"ServerMode").setInteger(3);
    dm.AstaClientSocket1LoginParamsAttempt(false, params);
    // The login answer takes the trade start from the fake clock, so every tick offset below is
    // counted from this moment.
    const Rtl::DateTime start = m_now;
    ASSERT_EQ(dm.TradeStart(), start);

    int events = 0, percent = -1, maximum = -1;
    Rtl::DateTime now, end;
    dm.SetOnTradePeriod([&](QObject *, int p, Rtl::DateTime n, Rtl::DateTime e, int max) {
        ++events;
        percent = p;
        now = n;
        end = e;
        maximum = max;
    });
    // Only the fake clock moves, and the tick handler is called directly, so the test never waits
    // on real time.
    m_now = plusMinutes(start, c.minutesAfterStart);
    dm.tmrTijdVerhandelTimer();

    EXPECT_EQ(events, c.events);
    EXPECT_EQ(dm.tmrTijdVerhandel().isActive(), c.running);
    if (c.events) {
        EXPECT_EQ(percent, c.percent);
        EXPECT_EQ(now, m_now);
        EXPECT_EQ(end, dm.TradeEnd());
        EXPECT_EQ(maximum, 100);
    }
    if (c.running) {
        EXPECT_EQ(dm.tmrTijdVerhandel().interval(), c.interval);
    }
}

// Worked numbers for a 60 minute period: 14 min is 23.3 %, 15 min 25 %, 30 min 50 % and 45 min 75
// %. The interval steps from 5000 to 4000, 3000 and 2000 as the percent reaches 25, 50 and 75, and
// at 100 % the timer stops. Below zero, -0.3 min is -0.5 %, which rounds to 0 and keeps the timer
// at 5000, while -1 min (-1.7 %) stops it.
INSTANTIATE_TEST_SUITE_P(
    Ticks, TradePeriodTest,
    ::testing::Values(TickCase{60, 14, 1, 23, true, 5000}, TickCase{60, 15, 1, 25, true, 4000},
                      TickCase{60, 30, 1, 50, true, 3000}, TickCase{60, 45, 1, 75, true, 2000},
                      TickCase{60, 59, 1, 98, true, 2000}, TickCase{60, 60, 1, 100, false, 0},
                      TickCase{60, 600, 1, 100, false, 0},
                      // Halves go to the even neighbour: 2.5 % -> 2, 3.5 % -> 4, 99.5 % -> 100.
                      TickCase{60, 1.5, 1, 2, true, 5000}, TickCase{60, 2.1, 1, 4, true, 5000},
                      TickCase{60, 59.7, 1, 100, false, 0},
                      // A clock that went back stops the progress at 0.
                      TickCase{60, -1, 1, 0, false, 0}, TickCase{60, -0.3, 1, 0, true, 5000},
                      // No period: nothing to divide, nothing happens.
                      TickCase{0, 5, 0, 0, true, 60000},
                      // A period below zero is no progress at all: 0 %, and the timer stops.
                      TickCase{-30, 5, 1, 0, false, 0}, TickCase{-30, -5, 1, 0, false, 0}));

// In state 1 a tick sends no event and leaves the timer running. In state 3 without a handler it
// also keeps running, at an interval of 60000.
TEST_F(ClientDataModuleTest, TradePeriodTickNeedsStateThreeAndASubscriber)
{
    TdmXBQClient &dm = module();
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams()); // state 1
    int events = 0;
    dm.SetOnTradePeriod([&](QObject *, int, Rtl::DateTime, Rtl::DateTime, int) { ++events; });
    m_now = plusMinutes(m_now, 90);
    dm.tmrTijdVerhandelTimer();
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(dm.tmrTijdVerhandel().isActive());

    dm.SetServerMode(3);
    dm.SetOnTradePeriod(nullptr);
    m_now = plusMinutes(m_now, 90);
    dm.tmrTijdVerhandelTimer();
    EXPECT_TRUE(dm.tmrTijdVerhandel().isActive());
    EXPECT_EQ(dm.tmrTijdVerhandel().interval(), 60000);
}

// A timer stopped at the end of the period is not restarted by an APPMODE broadcast, only by the
// next login answer, which starts it at 60000.
TEST_F(ClientDataModuleTest, StoppedTradePeriodTimerStartsOnlyWithTheNextLoginAnswer)
{
    TdmXBQClient &dm = module();
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams());
    dm.SetOnTradePeriod([](QObject *, int, Rtl::DateTime, Rtl::DateTime, int) {});
    dm.SetServerMode(3);
    // The tick after 61 minutes stops the timer, giving the stopped state that the rest of the
    // test starts from.
    m_now = plusMinutes(m_now, 61);
    dm.tmrTijdVerhandelTimer();
    ASSERT_FALSE(dm.tmrTijdVerhandel().isActive());

    dm.AstaClientSocket1ServerBroadcast(QStringLiteral("APPMODE;3"));
    EXPECT_FALSE(dm.tmrTijdVerhandel().isActive());
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams());
    EXPECT_TRUE(dm.tmrTijdVerhandel().isActive());
    EXPECT_EQ(dm.tmrTijdVerhandel().interval(), 60000);
}

} // namespace
