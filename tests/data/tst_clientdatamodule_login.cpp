/*
 * Drives the login-answer handler of TdmXBQClient with parameter lists built by the fixture, and
 * checks the order in which it applies them. The connection flag and trade period come first, then
 * the login event, then server mode, next match and helpdesk text, and last the timers. A missing
 * or unconvertible parameter stops the handler where it stands: state from earlier steps remains
 * and later steps never run. Further tests cover the clock timer, the client mode's effect on the
 * socket, and the keep-alive timer that follows the connection flag.
 */
#include "tst_clientdatamodule_fixture.h"

#include <QDir>

namespace {

using LoginAnswerTest = ClientDataModuleTest;

// Records what the login event handed over, so a test can check the values after the call returns.
struct LoginSeen
{
    // Counts login events: one per answer, or none when the handler stops before reaching the
    // event.
    int events = 0;
    bool verified = false;
    // Starts at -1 so that a reported result of 0 can be told apart from no event at all.
    int loginResult = -1;
    int userKind = -1;
    qsizetype paramCount = 0;
};

TEST_F(LoginAnswerTest, VerifiedAnswerRunsEveryStep)
{
    TdmXBQClient &dm = module();
    LoginSeen seen;
    std::vector<QString> order;
    // Each handler appends its name, so the order list records which events fired and in what
    // sequence.
    dm.SetOnLoginResult([&](QObject *sender, bool verified, const Net::ParamList &params,
                            int loginResult, int userKind) {
        EXPECT_EQ(sender, &dm);
        ++seen.events;
        seen.verified = verified;
        seen.loginResult = loginResult;
        seen.userKind = userKind;
        seen.paramCount = params.count();
        // Steps 1 to 5 ran before, 7 to 13 after.
        EXPECT_TRUE(dm.Connected());
        EXPECT_EQ(dm.TradePeriodMinutes(), 60);
        EXPECT_EQ(dm.CatalogDate(), Rtl::DateTime());
        order.push_back(QStringLiteral("login"));
    });
    dm.SetOnServerModeChange([&](QObject *, quint8) { order.push_back(QStringLiteral("state")); });
    dm.SetOnNextMatchChange(
        [&](QObject *, Rtl::DateTime, Rtl::DateTime) { order.push_back(QStringLiteral("match")); });
    dm.SetOnHelpdeskText(
        [&](QObject *, const QString &) { order.push_back(QStringLiteral("helpdesk")); });

    dm.AstaClientSocket1LoginParamsAttempt(true, loginParams());

    EXPECT_EQ(seen.events, 1);
    EXPECT_TRUE(seen.verified);
    EXPECT_EQ(seen.loginResult, 0);
    EXPECT_EQ(seen.userKind, 4);
    // The fixture's full answer holds 13 parameters, and the subscriber receives all of them.
    EXPECT_EQ(seen.paramCount, 13);
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("login"), QStringLiteral("state"),
                                           QStringLiteral("match"), QStringLiteral("helpdesk")}));
    EXPECT_TRUE(dm.Connected());
    EXPECT_TRUE(dm.tmrCheckalive().isActive());
    EXPECT_EQ(dm.tmrCheckalive().interval(), 5000);
    // The offset is local minus server time in days: 13:30 minus 13:28 is 2 minutes, which is
    // 2/1440 of a day.
    EXPECT_NEAR(dm.ClockOffset(), 2.0 / 1440.0, 1e-9);
    EXPECT_EQ(dm.CatalogDate(), at(2021, 6, 14, 0, 0));
    EXPECT_EQ(dm.NextCatalogDate(), at(2021, 6, 15, 0, 0));
    EXPECT_EQ(dm.ServerMode(), 1);
    EXPECT_EQ(dm.NextMatch(), at(2021, 6, 14, 14, 0));
    // NextMatchLocal adds that offset to the server's 14:00, giving 14:02 local.
    EXPECT_NEAR(dm.NextMatchLocal().days, at(2021, 6, 14, 14, 2).days, 1e-9);
    EXPECT_EQ(dm.HelpdeskText(), QStringLiteral("0252-123456"));
    EXPECT_TRUE(dm.tmrTijd().isActive());
    EXPECT_EQ(dm.tmrTijd().interval(), 5000);
    EXPECT_TRUE(dm.tmrTijdVerhandel().isActive());
    EXPECT_EQ(dm.tmrTijdVerhandel().interval(), 60000);
    // The edi folder is created beside the executable only for a verified answer; the refused case
    // checks that it stays absent.
    EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("edi"))).exists());
    // A verified login leaves the progress window open; TearDown closes it.
    ASSERT_NE(frmProgress(), nullptr);
}

TEST_F(LoginAnswerTest, RefusedAnswerPassesTheSameStepsWithoutConnecting)
{
    TdmXBQClient &dm = module();
    LoginSeen seen;
    dm.SetOnLoginResult([&](QObject *, bool verified, const Net::ParamList &, int result, int) {
        ++seen.events;
        seen.verified = verified;
        seen.loginResult = result;
    });
    Net::ParamList params = loginParams();
    // Only the result code changes, and every other parameter stays valid, so the handler runs to
    // its end.
    params.paramByName(u"LoginResult").setInteger(2);
    dm.AstaClientSocket1LoginParamsAttempt(false, params);
    EXPECT_EQ(seen.events, 1);
    EXPECT_FALSE(seen.verified);
    EXPECT_EQ(seen.loginResult, 2);
    EXPECT_FALSE(dm.Connected());
    EXPECT_FALSE(dm.tmrCheckalive().isActive());
    // The clock timer starts even for a refused answer, so it does not depend on the connection.
    EXPECT_TRUE(dm.tmrTijd().isActive());
    EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("edi"))).exists());
    EXPECT_EQ(frmProgress(), nullptr);
}

TEST_F(LoginAnswerTest, MissingServerTimeSkipsEveryLaterStep)
{
    TdmXBQClient &dm = module();
    int events = 0;
    dm.SetOnLoginResult([&](QObject *, bool, const Net::ParamList &, int, int) { ++events; });
    // Without ServerTime the handler stops before the login event, so no subscriber sees the
    // answer.
    dm.AstaClientSocket1LoginParamsAttempt(true, loginParams({QStringLiteral("ServerTime")}));
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(dm.Connected()); // already set by the first step
    EXPECT_EQ(dm.TradePeriodMinutes(), 60);
    // The helpdesk text, applied last, keeps its empty start value.
    EXPECT_EQ(dm.HelpdeskText(), QString());
    EXPECT_FALSE(dm.tmrTijd().isActive());
    EXPECT_FALSE(dm.tmrTijdVerhandel().isActive());
}

TEST_F(LoginAnswerTest, ParameterThatDoesNotConvertSkipsTheRest)
{
    TdmXBQClient &dm = module();
    Net::ParamList params = loginParams();
    // A string that is not a date makes CatalogDate fail to convert, after the event has already
    // fired.
    params.paramByName(u"CatalogDate").setString(QStringLiteral("gisteren"));
    int events = 0;
    dm.SetOnLoginResult([&](QObject *, bool, const Net::ParamList &, int, int) { ++events; });
    dm.AstaClientSocket1LoginParamsAttempt(false, params);
    EXPECT_EQ(events, 1);
    // Server mode, applied after the catalog date, keeps its start value of 0.
    EXPECT_EQ(dm.ServerMode(), 0);
    EXPECT_FALSE(dm.tmrTijd().isActive());
}

TEST_F(LoginAnswerTest, ResultParametersAreReadOnlyForASubscriber)
{
    TdmXBQClient &dm = module();
    // With no subscriber the result parameters are never read, so leaving out LoginResult and
    // UserType does not stop the handler.
    dm.AstaClientSocket1LoginParamsAttempt(
        false, loginParams({QStringLiteral("LoginResult"), QStringLiteral("UserType")}));
    EXPECT_TRUE(dm.tmrTijd().isActive());

    int events = 0;
    dm.SetOnLoginResult([&](QObject *, bool, const Net::ParamList &, int, int) { ++events; });
    // Stopped so that the next call shows whether the handler gets far enough to start it again.
    dm.tmrTijd().stop();
    // With a subscriber set, the missing UserType is read and stops the handler before the event.
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams({QStringLiteral("UserType")}));
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(dm.tmrTijd().isActive());
}

TEST_F(LoginAnswerTest, NullParametersReadAsZeroZeroDateOrEmpty)
{
    TdmXBQClient &dm = module();
    // Earlier values that the null parameters must overwrite.
    dm.SetCatalogDate(at(2020, 1, 1, 0, 0));
    dm.SetHelpdeskText(QStringLiteral("oud"));
    int result = -1, kind = -1;
    dm.SetOnLoginResult([&](QObject *, bool, const Net::ParamList &, int r, int k) {
        result = r;
        kind = k;
    });
    const QStringList all = {QStringLiteral("VerhandelPeriode"), QStringLiteral("NextMatch"),
                             QStringLiteral("ServerTime"),       QStringLiteral("LoginResult"),
                             QStringLiteral("UserType"),         QStringLiteral("CatalogDate"),
                             QStringLiteral("ServerMode"),       QStringLiteral("NextCatalogDate"),
                             QStringLiteral("TelNrXBQ")};
    // Null parameters do not stop the handler. Each one is read as zero, the zero date or an empty
    // string, and stored over the earlier value.
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams({}, all));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(dm.TradePeriodMinutes(), 0);
    // A null server time counts as zero days, so the offset becomes the local clock's whole day
    // count.
    EXPECT_DOUBLE_EQ(dm.ClockOffset(), m_now.days);
    EXPECT_EQ(dm.CatalogDate(), Rtl::DateTime());
    EXPECT_EQ(dm.NextCatalogDate(), Rtl::DateTime());
    EXPECT_EQ(dm.NextMatch(), Rtl::DateTime());
    EXPECT_EQ(dm.HelpdeskText(), QString());
    EXPECT_TRUE(dm.tmrTijd().isActive());
}

TEST_F(LoginAnswerTest, ClockTimerReportsNextMatchInLocalTime)
{
    TdmXBQClient &dm = module();
    dm.AstaClientSocket1LoginParamsAttempt(false, loginParams());
    int events = 0;
    // The tick passes the clock's value unchanged, and the next match shifted to local time.
    dm.SetOnMatchTime([&](QObject *, int position, Rtl::DateTime now, Rtl::DateTime next, int max) {
        ++events;
        EXPECT_EQ(position, 0);
        EXPECT_EQ(max, 0);
        EXPECT_EQ(now, m_now);
        EXPECT_NEAR(next.days, at(2021, 6, 14, 14, 2).days, 1e-9);
    });
    // Called directly rather than waiting the 5-second interval, which keeps the test synchronous.
    dm.tmrTijdTimer();
    EXPECT_EQ(events, 1);
}

TEST_F(LoginAnswerTest, ClientModeOneAnnouncesTheApplication)
{
    TdmXBQClient &dm = module();
    // Mode 2 leaves the socket's application name empty.
    dm.SetClientMode(2);
    EXPECT_EQ(dm.ClientMode(), 2);
    EXPECT_EQ(dm.AstaClientSocket1().applicationName(), QString());
    dm.SetClientMode(1);
    EXPECT_EQ(dm.ClientMode(), 1);
    // Only mode 1 sets the name and version that the socket announces.
    EXPECT_EQ(dm.AstaClientSocket1().applicationName(), QStringLiteral("xbqserver"));
    EXPECT_EQ(dm.AstaClientSocket1().applicationVersion(), QStringLiteral("5.4"));
}

TEST_F(LoginAnswerTest, KeepAliveRunsExactlyWhileConnected)
{
    TdmXBQClient &dm = module();
    // Setting the flag alone, with no login, starts the keep-alive timer.
    dm.SetConnected(true);
    EXPECT_TRUE(dm.tmrCheckalive().isActive());
    dm.tmrCheckaliveTimer(); // the send fails without a connection; the timer carries on
    EXPECT_TRUE(dm.tmrCheckalive().isActive());
    dm.SetConnected(false);
    EXPECT_FALSE(dm.tmrCheckalive().isActive());
}

} // namespace
