/*
 * Runs the same checks against each of eight subscriber events, which everyEvent describes as
 * data: a way to subscribe with a context object, and a call that fires the event. Destroying the
 * context ends its subscription, and a subscriber that throws is caught and logged under the
 * event's name. Two further tests show that the module's Qt signals reach every listener still
 * alive, alongside the single subscriber, and that the trade-period tick emits its signal even
 * with no subscriber set.
 */
#include "tst_clientdatamodule_fixture.h"

#include <QDir>
#include <QLabel>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// One event: how a window subscribes to it (calling touch from its handler) and what fires it.
struct EventCase
{
    // The event's name, which is also the prefix the log line must carry.
    const char *name;
    // Subscribes a handler that calls touch, passing the context whose destruction must end the
    // subscription.
    std::function<void(TdmXBQClient &, std::function<void()> touch, QObject *context)> subscribe;
    // Fires the event once through the module's handlers or setters.
    std::function<void(TdmXBQClient &)> fire;
};

class SubscriptionTest : public ClientDataModuleTest
{
protected:
    static QList<EventCase> everyEvent();
};

QList<EventCase> SubscriptionTest::everyEvent()
{
    using DT = Rtl::DateTime;
    return {
        {"OnConnectStatusChange",
         [](TdmXBQClient &dm, auto touch, QObject *c) {
             dm.SetOnConnectStatusChange([touch](QObject *, bool, const QString &) { touch(); }, c);
         },
         [](TdmXBQClient &dm) { dm.AstaClientSocket1ConnectStatusChange(false, "weg"); }},
        {"OnLoginResult",
         [](TdmXBQClient &dm, auto touch, QObject *c) {
             dm.SetOnLoginResult(
                 [touch](QObject *, bool, const Net::ParamList &, int, int) { touch(); }, c);
         },
         [](TdmXBQClient &dm) { dm.AstaClientSocket1LoginParamsAttempt(false, loginParams()); }},
        {"OnMatchTime",
         [](TdmXBQClient &dm, auto touch, QObject *c) {
             dm.SetOnMatchTime([touch](QObject *, int, DT, DT, int) { touch(); }, c);
         },
         [](TdmXBQClient &dm) { dm.tmrTijdTimer(); }},
        {"OnServerModeChange",
         [](TdmXBQClient &dm, auto touch, QObject *c) {
             dm.SetOnServerModeChange([touch](QObject *, quint8) { touch(); }, c);
         },
         [](TdmXBQClient &dm) { dm.SetServerMode(2); }},
        {"OnTradePeriod",
         [](TdmXBQClient &dm, auto touch, QObject *c) {
             dm.SetOnTradePeriod([touch](QObject *, int, DT, DT, int) { touch(); }, c);
         },
         [](TdmXBQClient &dm) {
             // Mode 3 starts a trade period; without one the tick has nothing to report.
             dm.SetServerMode(3);
             dm.tmrTijdVerhandelTimer();
         }},
        {"OnNextMatchChange",
         [](TdmXBQClient &dm, auto touch, QObject *c) {
             dm.SetOnNextMatchChange([touch](QObject *, DT, DT) { touch(); }, c);
         },
         [](TdmXBQClient &dm) { dm.SetNextMatch(DT::fromDays(44000.5)); }},
        {"OnLimitStatus",
         [](TdmXBQClient &dm, auto touch, QObject *c) {
             dm.SetOnLimitStatus([touch](QObject *, bool, double, double) { touch(); }, c);
         },
         [](TdmXBQClient &dm) { dm.AstaClientSocket1CodedMessage(2, "T;100;200"); }},
        {"OnHelpdeskText",
         [](TdmXBQClient &dm, auto touch, QObject *c) {
             dm.SetOnHelpdeskText([touch](QObject *, const QString &) { touch(); }, c);
         },
         [](TdmXBQClient &dm) { dm.SetHelpdeskText("0252-1"); }},
    };
}

// A window that subscribed and was closed: its handler would write into freed memory, which the
// address sanitizer reports, so "not called" is checked twice over.
TEST_F(SubscriptionTest, DestroyedContextEndsTheSubscription)
{
    // Each event gets a fresh module, reset at the end of the pass, so no subscription carries
    // over.
    for (const EventCase &c : everyEvent()) {
        SCOPED_TRACE(c.name);
        TdmXBQClient &dm = module();
        // A trade period of 60 minutes, so that the trade-period tick has something to report.
        dm.AstaClientSocket1LoginParamsAttempt(false, loginParams());
        // The label stands in as a window: it is both the subscription's context and what the
        // handler writes into.
        auto window = std::make_unique<QLabel>();
        QLabel *label = window.get();
        int calls = 0;
        c.subscribe(
            dm,
            [label, &calls] {
                label->setText(QStringLiteral("gezien"));
                ++calls;
            },
            label);
        c.fire(dm);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(label->text(), "gezien");

        // Destroying the context must drop the subscription before the next fire.
        window.reset();
        c.fire(dm);
        EXPECT_EQ(calls, 1);
        // Reset so that module() builds a new module for the next event.
        m_module.reset();
    }
}

TEST_F(SubscriptionTest, FailingSubscriberIsLoggedUnderTheEventsName)
{
    for (const EventCase &c : everyEvent()) {
        SCOPED_TRACE(c.name);
        TdmXBQClient &dm = module();
        dm.AstaClientSocket1LoginParamsAttempt(false, loginParams());
        c.subscribe(
            dm, [] { throw std::runtime_error("kapot"); }, nullptr);
        EXPECT_NO_THROW(c.fire(dm));
        m_module.reset();
        FreeLocalLog();

        QDir logging(m_dir.filePath(QStringLiteral("LOGGING")));
        QByteArray all;
        for (const QString &name : logging.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
            QFile log(logging.filePath(name));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            all += log.readAll();
            log.close();
            // Each log file is removed once read, so the next event's pass finds only its own
            // entries.
            log.remove();
        }
        // The log line is the event's name, then " : ", then the exception's message.
        EXPECT_TRUE(all.contains(QByteArray(c.name) + " : kapot")) << all.constData();
    }
}

TEST_F(SubscriptionTest, SignalsReachEveryListenerThatStillExists)
{
    TdmXBQClient &dm = module();
    int first = 0, second = 0;
    QString text;
    // A receiver destroyed partway through shows that its connection is dropped while the other
    // listener keeps receiving.
    auto closed = std::make_unique<QObject>();
    QObject open;
    QObject::connect(&dm, &TdmXBQClient::helpdeskTextChanged, closed.get(), [&] { ++first; });
    QObject::connect(&dm, &TdmXBQClient::helpdeskTextChanged, &open, [&](const QString &t) {
        ++second;
        text = t;
    });
    int subscriber = 0;
    // The single subscriber is called alongside the signal's listeners.
    dm.SetOnHelpdeskText([&](QObject *, const QString &) { ++subscriber; });

    dm.SetHelpdeskText(QStringLiteral("0252-1"));
    closed.reset();
    dm.SetHelpdeskText(QStringLiteral("0252-2"));
    EXPECT_EQ(subscriber, 2);
    // The destroyed receiver saw only the first change.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(text, QStringLiteral("0252-2"));
}

TEST_F(SubscriptionTest, TradePeriodTicksForASignalListenerAlone)
{
    TdmXBQClient &dm = module();
    Net::ParamList params = loginParams();
    // Mode 3 in the login answer starts the trade period at the current clock.
    params.paramByName(u"ServerMode").setInteger(3);
    dm.AstaClientSocket1LoginParamsAttempt(false, params);
    int percent = -1;
    QObject listener;
    QObject::connect(&dm, &TdmXBQClient::tradePeriod, &listener,
                     [&](int p, Rtl::DateTime, Rtl::DateTime, int) { percent = p; });
    // Half of the 60-minute period passes, which is 30 minutes.
    m_now = plusMinutes(m_now, dm.TradePeriodMinutes() / 2.0);
    dm.tmrTijdVerhandelTimer();
    // 30 of 60 minutes is 50 percent, reported through the signal with no OnTradePeriod subscriber
    // set.
    EXPECT_EQ(percent, 50);
}

} // namespace
