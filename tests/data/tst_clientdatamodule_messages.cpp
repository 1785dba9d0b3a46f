/*
 * Feeds text messages to the module's socket handlers and checks how each is parsed and applied.
 * Server broadcasts are KEY;value lines that set the catalog dates, the next match or the server
 * mode; anything malformed is dropped without a change. Coded message 2 carries a limit flag and
 * two amounts in cents, and other codes are ignored. The remaining tests pin down event behaviour:
 * the connection event sees the flag before it drops, a throwing subscriber does not stop the
 * module's own work, assigning a subscriber replaces the earlier one, and a subscriber may clear
 * itself while it runs.
 */
#include "tst_clientdatamodule_fixture.h"

#include <stdexcept>

namespace {

using MessagesTest = ClientDataModuleTest;

// One broadcast text, and the state a fresh module must be in after receiving it.
struct BroadcastCase
{
    // Sent as UTF-8; PrintTo shows it as the case's name.
    const char *text;
    Rtl::DateTime catalog;     // expected afterwards (start: zero date)
    Rtl::DateTime nextCatalog; // expected afterwards
    Rtl::DateTime nextMatch;   // expected afterwards, server clock
    int stateEvents;           // how often the state event fired
};

// Names the case in the test output instead of its bytes.
void PrintTo(const BroadcastCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class BroadcastTest : public ClientDataModuleTest,
                      public ::testing::WithParamInterface<BroadcastCase>
{
};

TEST_P(BroadcastTest, KeysAndValues)
{
    const BroadcastCase c = GetParam();
    TdmXBQClient &dm = module();
    int stateEvents = 0;
    // Counts mode events, because the broadcast cases check how many fired rather than the values.
    dm.SetOnServerModeChange([&](QObject *, quint8) { ++stateEvents; });
    dm.AstaClientSocket1ServerBroadcast(QString::fromUtf8(c.text));
    EXPECT_EQ(dm.CatalogDate(), c.catalog);
    EXPECT_EQ(dm.NextCatalogDate(), c.nextCatalog);
    EXPECT_EQ(dm.NextMatch(), c.nextMatch);
    EXPECT_EQ(stateEvents, c.stateEvents);
    // When no mode event fired, the mode must still hold its start value of 0.
    if (!c.stateEvents) {
        EXPECT_EQ(dm.ServerMode(), 0);
    }
}

// The zero date that a fresh module holds for all three dates.
const Rtl::DateTime none;
// Dates are read day first: 05/06/2021 and 5-6-2021 both mean 5 June, with a slash or a dash and
// with or without leading zeros.
const Rtl::DateTime june5 = Rtl::DateTime::fromDate(QDate(2021, 6, 5));

// Keys are matched case-sensitively, and a text must hold exactly a key and one value. Dates must
// be valid, NEXTMATCH needs a time, and APPMODE needs an integer.
INSTANTIATE_TEST_SUITE_P(
    Broadcasts, BroadcastTest,
    ::testing::Values(BroadcastCase{"CATALOG;05/06/2021", june5, none, none, 0},
                      BroadcastCase{"CATALOG;5-6-2021", june5, none, none, 0},
                      BroadcastCase{"NEXTCATALOG;05/06/2021", none, june5, none, 0},
                      BroadcastCase{"NEXTMATCH;14/06/2021 14:00", none, none,
                                    ClientDataModuleTest::at(2021, 6, 14, 14, 0), 0},
                      BroadcastCase{"NEXTMATCH;14-06-2021 14:00:30", none, none,
                                    ClientDataModuleTest::at(2021, 6, 14, 14, 0, 30), 0},
                      BroadcastCase{"APPMODE;2", none, none, none, 1},
                      // Dropped: wrong case, impossible date, unconvertible values, other keys.
                      BroadcastCase{"catalog;05/06/2021", none, none, none, 0},
                      BroadcastCase{"CATALOG;31/02/2021", none, none, none, 0},
                      BroadcastCase{"CATALOG", none, none, none, 0},
                      BroadcastCase{"CATALOG;05/06/2021;x", none, none, none, 0},
                      BroadcastCase{"NEXTMATCH;14/06/2021 25:00", none, none, none, 0},
                      BroadcastCase{"NEXTMATCH;14/06/2021", none, none, none, 0},
                      BroadcastCase{"APPMODE;x", none, none, none, 0},
                      BroadcastCase{"APPMODE;", none, none, none, 0},
                      BroadcastCase{"MATCH;1", none, none, none, 0},
                      BroadcastCase{"", none, none, none, 0},
                      BroadcastCase{";;;", none, none, none, 0}));

TEST_F(MessagesTest, EveryStateThreeRestartsTheTradingPeriodAndFires)
{
    TdmXBQClient &dm = module();
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams()); // period of 60 minutes
    std::vector<int> states;
    dm.SetOnServerModeChange([&](QObject *sender, quint8 state) {
        EXPECT_EQ(sender, &dm);
        states.push_back(state);
    });
    // APPMODE 3 starts a trade period at the current clock, ending the login's 60 minutes later.
    dm.AstaClientSocket1ServerBroadcast(QStringLiteral("APPMODE;3"));
    EXPECT_EQ(dm.GetServerMode(), 3);
    EXPECT_EQ(dm.TradeStart(), m_now);
    EXPECT_EQ(dm.TradeEnd(), plusMinutes(m_now, 60));

    // With the clock moved on 10 minutes, repeating mode 3 restarts the period from the new time
    // and fires again, even though the mode did not change.
    m_now = plusMinutes(m_now, 10);
    dm.AstaClientSocket1ServerBroadcast(QStringLiteral("APPMODE;3"));
    EXPECT_EQ(dm.TradeStart(), m_now);
    EXPECT_EQ(states, (std::vector<int>{3, 3}));

    dm.AstaClientSocket1ServerBroadcast(QStringLiteral("APPMODE;259")); // taken as a byte
    // 259 wraps to 3 (259 - 256), and the event fires for it once more.
    EXPECT_EQ(dm.GetServerMode(), 3);
    dm.AstaClientSocket1ServerBroadcast(QStringLiteral("APPMODE;1"));
    EXPECT_EQ(dm.GetServerMode(), 1);
    EXPECT_EQ(states, (std::vector<int>{3, 3, 3, 1}));
}

TEST_F(MessagesTest, NextMatchMovesByTheClockOffset)
{
    TdmXBQClient &dm = module();
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams()); // server 2 minutes behind
    Rtl::DateTime local, server;
    dm.SetOnNextMatchChange([&](QObject *, Rtl::DateTime l, Rtl::DateTime s) {
        local = l;
        server = s;
    });
    // The server sends 15:00 by its own clock. The event passes local time first, then server
    // time.
    dm.AstaClientSocket1ServerBroadcast(QStringLiteral("NEXTMATCH;14/06/2021 15:00"));
    EXPECT_EQ(server, at(2021, 6, 14, 15, 0));
    // Local time is the server's time plus the 2-minute offset from login: 15:02.
    EXPECT_NEAR(local.days, at(2021, 6, 14, 15, 2).days, 1e-9);
    EXPECT_EQ(dm.NextMatchLocal(), local);
}

// A coded message 2 text and its expected effect. first and second are the amounts after division
// by 100.
struct LimitCase
{
    const char *text;
    // Whether the text is accepted. When false, no event fires and the limit flag keeps its
    // earlier value.
    bool changes;
    bool exceeded;
    double first;
    double second;
};

// Names the case in the test output instead of its bytes.
void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class LimitMessageTest : public ClientDataModuleTest,
                         public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(LimitMessageTest, CodedMessageTwo)
{
    const LimitCase c = GetParam();
    // Runs twice, starting from not exceeded and from exceeded, so a rejected text is seen to
    // leave either value alone.
    for (const bool before : {false, true}) {
        // A fresh module on each pass, so the priming message below is the only one before the
        // tested text.
        m_module.reset();
        TdmXBQClient &dm = module();
        // Primes the flag. The subscriber is attached only afterwards, so the priming does not
        // count as an event.
        dm.AstaClientSocket1CodedMessage(2, before ? QStringLiteral("T;0;0")
                                                   : QStringLiteral("F;0;0"));
        int events = 0;
        dm.SetOnLimitStatus([&](QObject *, bool exceeded, double first, double second) {
            ++events;
            EXPECT_EQ(exceeded, c.exceeded);
            EXPECT_DOUBLE_EQ(first, c.first);
            EXPECT_DOUBLE_EQ(second, c.second);
        });
        dm.AstaClientSocket1CodedMessage(2, QString::fromUtf8(c.text));
        EXPECT_EQ(events, c.changes ? 1 : 0) << c.text;
        // An accepted text sets the flag from the text; a rejected one leaves the primed value.
        EXPECT_EQ(dm.BuyerLimitExceeded(), c.changes ? c.exceeded : before) << c.text;
        // BuyerLimitOK is kept as the negation of BuyerLimitExceeded in every case here.
        EXPECT_EQ(dm.BuyerLimitOK(), !dm.BuyerLimitExceeded());
    }
}

// Amounts are whole cents with an optional sign: 150000 gives 1500.0 and -5 gives -0.05. Only an
// upper-case T sets the flag, while t, F and an empty field clear it. Fields after the third are
// ignored. Non-digits, a decimal point, a leading space, a missing or empty amount, or a number
// too large to convert rejects the whole text.
INSTANTIATE_TEST_SUITE_P(
    Texts, LimitMessageTest,
    ::testing::Values(LimitCase{"T;150000;200000", true, true, 1500.0, 2000.0},
                      LimitCase{"F;1;2", true, false, 0.01, 0.02},
                      LimitCase{"t;1;2", true, false, 0.01, 0.02},
                      LimitCase{";-5;+7", true, false, -0.05, 0.07},
                      // Beyond 32 bits of cents still converts.
                      LimitCase{"T;3000000000;1", true, true, 30000000.0, 0.01},
                      LimitCase{"T;1;2;rest;more", true, true, 0.01, 0.02},
                      LimitCase{"T;abc;2", false, false, 0, 0},
                      LimitCase{"T;1", false, false, 0, 0}, LimitCase{"T;1;", false, false, 0, 0},
                      LimitCase{"T;1.5;2", false, false, 0, 0},
                      LimitCase{"T; 1;2", false, false, 0, 0},
                      LimitCase{"T;99999999999999999999;2", false, false, 0, 0},
                      LimitCase{"", false, false, 0, 0}));

TEST_F(MessagesTest, OtherCodedMessagesAreIgnored)
{
    TdmXBQClient &dm = module();
    int events = 0;
    dm.SetOnLimitStatus([&](QObject *, bool, double, double) { ++events; });
    // Codes other than 2 leave the limit untouched, even with a valid text.
    dm.AstaClientSocket1CodedMessage(3, QStringLiteral("T;1;2"));
    dm.AstaClientSocket1CodedMessage(100, QStringLiteral("T;1;2"));
    EXPECT_EQ(events, 0);
    // A fresh module starts with the limit not exceeded.
    EXPECT_TRUE(dm.BuyerLimitOK());
}

TEST_F(MessagesTest, ConnectionStatusFiresBeforeTheFlagDrops)
{
    TdmXBQClient &dm = module();
    dm.SetConnected(true);
    EXPECT_TRUE(dm.tmrCheckalive().isActive());
    std::vector<std::pair<bool, bool>> seen; // socket active, Connected at that moment
    QString text;
    dm.SetOnConnectStatusChange([&](QObject *, bool active, const QString &status) {
        seen.emplace_back(active, dm.Connected());
        text = status;
    });
    // An active status leaves the flag as it was.
    dm.AstaClientSocket1ConnectStatusChange(true, QStringLiteral("verbonden"));
    EXPECT_TRUE(dm.Connected());
    dm.AstaClientSocket1ConnectStatusChange(false, QStringLiteral("verbroken"));
    // For the inactive status the subscriber still saw Connected as true, so the event fires
    // before the flag is cleared.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
    EXPECT_EQ(text, QStringLiteral("verbroken"));
    EXPECT_FALSE(dm.Connected());
    // Clearing the flag also stops the keep-alive timer.
    EXPECT_FALSE(dm.tmrCheckalive().isActive());
}

TEST_F(MessagesTest, FailingSubscribersAreSwallowed)
{
    TdmXBQClient &dm = module();
    // Both standard exceptions and plain values such as int are thrown here, and none of them
    // escapes.
    dm.SetOnConnectStatusChange(
        [](QObject *, bool, const QString &) { throw std::runtime_error("kapot"); });
    dm.SetOnServerModeChange([](QObject *, quint8) { throw 42; });
    dm.SetOnHelpdeskText([](QObject *, const QString &) { throw std::runtime_error("kapot"); });
    dm.SetOnLimitStatus([](QObject *, bool, double, double) { throw std::runtime_error("kapot"); });
    dm.SetOnLoginResult([](QObject *, bool, const Net::ParamList &, int, int) { throw 1; });
    dm.SetConnected(true);

    dm.AstaClientSocket1ConnectStatusChange(false, QStringLiteral("weg"));
    EXPECT_FALSE(dm.Connected()); // the module still did its own work
    // The limit flag is still set, although the limit subscriber throws.
    dm.AstaClientSocket1CodedMessage(2, QStringLiteral("T;1;2"));
    EXPECT_TRUE(dm.BuyerLimitExceeded());
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams());
    EXPECT_EQ(dm.HelpdeskText(), QStringLiteral("0252-123456")); // the last step still ran
    EXPECT_TRUE(dm.tmrTijd().isActive());
}

TEST_F(MessagesTest, AssigningAnEventReplacesTheSubscriber)
{
    TdmXBQClient &dm = module();
    int first = 0, second = 0;
    // Assigning replaces rather than adds, so the first subscriber never runs.
    dm.SetOnHelpdeskText([&](QObject *, const QString &) { ++first; });
    dm.SetOnHelpdeskText([&](QObject *, const QString &) { ++second; });
    dm.SetHelpdeskText(QStringLiteral("HELP"));
    // nullptr removes the subscriber, so the next change reaches no one and second stays at 1.
    dm.SetOnHelpdeskText(nullptr);
    dm.SetHelpdeskText(QStringLiteral("HELP"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(MessagesTest, SubscriberMayClearItsOwnEventWhileItRuns)
{
    TdmXBQClient &dm = module();
    QString seen;
    dm.SetOnLoginResult([&](QObject *, bool, const Net::ParamList &params, int, int) {
        dm.SetOnLoginResult(nullptr); // as a login dialog that closes on its result
        // The parameter list is still readable after the subscriber has cleared itself.
        seen = params.paramByName(u"UserName").asString();
    });
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams());
    EXPECT_EQ(seen, QStringLiteral("Jan Koper"));
    // The handler still completes its later steps after the subscriber has removed itself.
    EXPECT_TRUE(dm.tmrTijd().isActive());
}

} // namespace
