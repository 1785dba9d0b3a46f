/*
 * Tests TimeText and StatusLine, which turn match times, trade period ends and auction states into
 * a caption and a status text. The fixture gives the line a fixed clock and a main-window QObject
 * as owner, records every captionChanged signal, and records every listener text once listen() is
 * called. The cases establish which events change only the caption, which change only the stored
 * text and which change both. They also check when a status listener, supply refresh or match-info
 * handler is called or skipped, and that a throwing one leaves the line working.
 */
#include "app/statusline.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Times are day fractions as in Rtl::DateTime, so one minute is 1/1440 of a day and the cases add
// such fractions to Now.days.
constexpr double Minute = 1.0 / 1440.0;
constexpr double Second = Minute / 60.0;
const Rtl::DateTime Now = Rtl::DateTime::fromDays(45000.5); // a fixed noon

// A status line on a fixed clock, recording what its listener receives and its caption.
class StatusLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        line.SetClock([] { return Now; });
        QObject::connect(&line, &StatusLine::captionChanged,
                         [this](const QString &caption) { captions << caption; });
    }

    void listen()
    {
        // The listener also checks that every call names the main window passed to the StatusLine
        // constructor as sender.
        line.SetStatusListener([this](QObject *sender, const QString &text) {
            EXPECT_EQ(sender, &mainWindow);
            heard << text;
        });
    }

    QObject mainWindow;
    // mainWindow is declared before line, so it is destroyed after it.
    StatusLine line{&mainWindow};
    QStringList heard;
    QStringList captions;
};

} // namespace

TEST(TimeText, HoursAndMinutesOfTheTimeOfDayWithDaysAndSecondsDropped)
{
    struct Case
    {
        double interval;
        const char *text;
    };
    // Only the time of day counts and the sign is dropped: 25.5 hours gives 1 hour 30, a whole day
    // gives 0 minutes, -10 minutes gives 10 minutes. Seconds are cut, not rounded, so 1 minute 59
    // seconds stays 1 minute; one minute takes the singular word, and the hour part appears only
    // when hours are non-zero.
    const Case cases[] = {
        {61 * Minute, "1 uur en 1 minuut"},
        {59 * Second, "0 minuten"},
        {120 * Minute, "2 uur en 0 minuten"},
        {2.0 / 24.0, "2 uur en 0 minuten"},
        {25 * 60 * Minute + 30 * Minute, "1 uur en 30 minuten"},
        {Minute, "1 minuut"},
        {Minute + 59 * Second, "1 minuut"},
        {0.0, "0 minuten"},
        {1.0, "0 minuten"},
        {1.0 - Second, "23 uur en 59 minuten"},
        {-10 * Minute, "10 minuten"},
        {-(61 * Minute), "1 uur en 1 minuut"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TimeText(c.interval), QString::fromLatin1(c.text)) << c.interval;

    // Values that are not finite, or too large to reduce to a time of day, are expected to throw
    // std::invalid_argument.
    EXPECT_THROW(TimeText(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(TimeText(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(TimeText(1e300), std::invalid_argument);
}

TEST_F(StatusLineTest, CountdownGoesToBothCarriersAPassedMatchOnlyToTheCaption)
{
    struct Case
    {
        double nextMatch; // days, 0 for none announced
        const char *caption;
        const char *text;
    };
    // A future or current match time counts down in both caption and status text; one already
    // passed, even by a second, or 0 for none, puts NotActivatedText in the caption and sends an
    // empty text to the listener.
    const Case cases[] = {
        {Now.days + 61 * Minute, "VOLGENDE MATCH OVER: 1 uur en 1 minuut",
         "VOLGENDE MATCH OVER: 1 uur en 1 minuut"},
        {Now.days + 25 * 60 * Minute + 30 * Minute, "VOLGENDE MATCH OVER: 1 uur en 30 minuten",
         "VOLGENDE MATCH OVER: 1 uur en 30 minuten"},
        {Now.days, "VOLGENDE MATCH OVER: 0 minuten", "VOLGENDE MATCH OVER: 0 minuten"},
        {Now.days - Second, StatusLine::NotActivatedText, ""},
        {0.0, StatusLine::NotActivatedText, ""},
    };
    listen();
    for (const Case &c : cases) {
        heard.clear();
        line.MatchTimeReceived(Now, Rtl::DateTime::fromDays(c.nextMatch));
        EXPECT_EQ(line.Caption(), QString::fromLatin1(c.caption)) << c.caption;
        EXPECT_EQ(line.StatusText(), QString::fromLatin1(c.text)) << c.caption;
        EXPECT_EQ(heard, QStringList{QString::fromLatin1(c.text)}) << c.caption;
        // NextMatchTime keeps the received value even when that time has already passed.
        EXPECT_EQ(line.NextMatchTime().days, c.nextMatch);
    }

    // The data module's tick passes its own "now": the time left counts from that one.
    line.MatchTimeReceived(Rtl::DateTime::fromDays(Now.days - 5 * Minute),
                           Rtl::DateTime::fromDays(Now.days + 5 * Minute));
    // Sent 5 minutes before Now for a match 5 minutes after it, 10 minutes are left, and
    // NextMatchTime is moved to Now plus 10 minutes on the line's own clock.
    EXPECT_EQ(line.StatusText(), QStringLiteral("VOLGENDE MATCH OVER: 10 minuten"));
    EXPECT_NEAR(line.NextMatchTime().days, Now.days + 10 * Minute, Second);

    // NextMatchTimeChanged recomputes the caption from the line's clock and emits captionChanged
    // with the new text.
    line.NextMatchTimeChanged(Rtl::DateTime::fromDays(Now.days + 3 * Minute));
    EXPECT_EQ(line.Caption(), QStringLiteral("VOLGENDE MATCH OVER: 3 minuten"));
    EXPECT_EQ(captions.last(), line.Caption());
}

TEST_F(StatusLineTest, AuctionStatesChangeOnlyTheStoredTextTradePeriodBoth)
{
    listen();
    // A 20-minute countdown is set first so every state change can be seen to leave the caption
    // alone.
    line.MatchTimeReceived(Now, Rtl::DateTime::fromDays(Now.days + 20 * Minute));
    const QString countdown = QStringLiteral("VOLGENDE MATCH OVER: 20 minuten");

    struct Case
    {
        quint8 state;
        const char *text;
    };
    // States 2 and 3 store a text and state 0 clears it; each result also reaches the listener.
    const Case cases[] = {{2, "MATCHING ACTIEF"}, {3, "VERHANDEL PERIODE ACTIEF"}, {0, ""}};
    for (const Case &c : cases) {
        heard.clear();
        line.AuctionStateChanged(c.state);
        EXPECT_EQ(line.StatusText(), QString::fromLatin1(c.text));
        EXPECT_EQ(heard, QStringList{QString::fromLatin1(c.text)});
        EXPECT_EQ(line.Caption(), countdown) << "the caption keeps the countdown";
    }
    heard.clear();
    // State 1 and the unknown state 7 leave the stored text and send nothing.
    line.AuctionStateChanged(1);
    line.AuctionStateChanged(7);
    EXPECT_TRUE(heard.isEmpty()) << "bid entry waits for the next countdown";

    // The trade period end sets the caption, the listener hears that same text, and TradeTimeLeft
    // is the 75 minutes between the two times.
    line.TradePeriodEndReceived(Now, Rtl::DateTime::fromDays(Now.days + 75 * Minute));
    EXPECT_EQ(line.Caption(), QStringLiteral("EINDE VERHANDEL PERIODE: 1 uur en 15 minuten"));
    EXPECT_EQ(heard, QStringList{line.Caption()});
    EXPECT_NEAR(line.TradeTimeLeft(), 75 * Minute, Second);
    // ShowTradePeriodEnd takes a day fraction and drops its sign, as TimeText does.
    line.ShowTradePeriodEnd(-2 * Minute);
    EXPECT_EQ(line.StatusText(), QStringLiteral("EINDE VERHANDEL PERIODE: 2 minuten"));
}

TEST_F(StatusLineTest, BidEntryAfterMatchingReReadsTheCatalogueRowOnce)
{
    // The refresh is expected only on a step from matching (2) to bid entry (1): 1, 0, 1 calls
    // nothing, 2 then 1 calls once, and a repeated 1 does not call again.
    int rereads = 0;
    line.SetSupplyRefresh([&rereads] { ++rereads; });
    line.AuctionStateChanged(1);
    line.AuctionStateChanged(0);
    line.AuctionStateChanged(1);
    EXPECT_EQ(rereads, 0);
    line.AuctionStateChanged(2);
    EXPECT_TRUE(line.MatchingActive());
    line.AuctionStateChanged(1);
    EXPECT_EQ(rereads, 1);
    EXPECT_FALSE(line.MatchingActive());
    line.AuctionStateChanged(1);
    EXPECT_EQ(rereads, 1);

    // A throwing refresh still leaves the line out of matching, so AuctionStateChanged is expected
    // to contain the exception.
    line.SetSupplyRefresh([] { throw std::runtime_error("no connection"); });
    line.AuctionStateChanged(2);
    line.AuctionStateChanged(1);
    EXPECT_FALSE(line.MatchingActive());
}

TEST_F(StatusLineTest, AListenerHearsTheTextAtRegistrationAndOnEveryChange)
{
    // State 2 is set before registering, so the text heard at registration is that state's text.
    line.AuctionStateChanged(2);
    listen();
    EXPECT_EQ(heard, QStringList{QStringLiteral("MATCHING ACTIEF")});

    // An empty listener is not called and leaves none.
    line.SetStatusListener({});
    line.AuctionStateChanged(3);
    EXPECT_EQ(heard.size(), 1);

    // A failing listener disturbs neither the status line nor the next one.
    line.SetStatusListener([](QObject *, const QString &) { throw std::runtime_error("gone"); });
    // The throwing listener does not stop the new empty text from being stored.
    line.AuctionStateChanged(0);
    EXPECT_EQ(line.StatusText(), QString());
    listen();
    line.MatchTimeReceived(Now, Rtl::DateTime::fromDays(Now.days + 5 * Minute));
    EXPECT_EQ(heard.last(), QStringLiteral("VOLGENDE MATCH OVER: 5 minuten"));
}

TEST_F(StatusLineTest, TheMatchInfoHandlerFollowsTheCountdownAndCanStopIt)
{
    listen();
    int calls = 0;
    // The handler runs on each MatchTimeReceived after NextMatchTime is set; the listener hears
    // the registration text plus the new countdown, 2 texts in all.
    line.SetMatchInfoHandler([&](QObject *sender) {
        EXPECT_EQ(sender, &mainWindow);
        EXPECT_EQ(line.NextMatchTime().days, Now.days + 5 * Minute) << "set before the call";
        ++calls;
    });
    EXPECT_EQ(calls, 0) << "not called at registration";
    line.MatchTimeReceived(Now, Rtl::DateTime::fromDays(Now.days + 5 * Minute));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard.size(), 2);

    // A failing handler ends the update after the caption: the text and the listener wait.
    line.SetMatchInfoHandler([](QObject *) { throw std::runtime_error("catalogue failed"); });
    line.MatchTimeReceived(Now, Rtl::DateTime::fromDays(Now.days + 7 * Minute));
    EXPECT_EQ(line.Caption(), QStringLiteral("VOLGENDE MATCH OVER: 7 minuten"));
    EXPECT_EQ(line.StatusText(), QStringLiteral("VOLGENDE MATCH OVER: 5 minuten"));
    EXPECT_EQ(heard.size(), 2);

    // With the handler cleared, the update runs to its end again and the listener hears the
    // 7-minute text.
    line.SetMatchInfoHandler({});
    line.MatchTimeReceived(Now, Rtl::DateTime::fromDays(Now.days + 7 * Minute));
    EXPECT_EQ(heard.last(), QStringLiteral("VOLGENDE MATCH OVER: 7 minuten"));
}

TEST_F(StatusLineTest, ARegistrationEndsWithItsWindow)
{
    // Both registrations are tied to window: the listener is called once at registration and the
    // handler is not, giving 1; after the window is deleted neither is called again.
    auto window = std::make_unique<QObject>();
    int calls = 0;
    line.SetStatusListener([&calls](QObject *, const QString &) { ++calls; }, window.get());
    line.SetMatchInfoHandler([&calls](QObject *) { ++calls; }, window.get());
    EXPECT_EQ(calls, 1);
    window.reset();
    line.MatchTimeReceived(Now, Rtl::DateTime::fromDays(Now.days + 5 * Minute));
    line.AuctionStateChanged(2);
    EXPECT_EQ(calls, 1);
}
