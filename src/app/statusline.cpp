/*
 * Keeps the main window's status in two places: a caption announced through captionChanged, and a
 * status text pushed to one registered listener. It turns the data module's clock ticks,
 * next-match changes, auction state changes and trading-period ticks into those texts. Countdown
 * updates go through SetNextMatchTime. That method compares the replaceable clock with the match
 * time, then calls the match-info handler, then stores and pushes the text. Trading-period ticks
 * go through ShowTradePeriodEnd. Each entry point runs inside RunQuiet.
 */
#include "app/statusline.h"

#include "data/runlogged.h"
#include "platform/rtl/datetime.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

QString TimeText(double interval)
{
    // Whole milliseconds first, so that two hours exactly never reads as 1 hour and 59 minutes.
    if (!std::isfinite(interval) || std::fabs(interval) > 1e9)
        throw std::invalid_argument("no time interval");
    // With 1.5 days, llround gives 129600000 ms. Taken modulo one day, that is 43200000 ms, which
    // reads "12 uur en 0 minuten". The 1e9 bound above keeps the product within qint64.
    const qint64 timeOfDay =
        std::llabs(std::llround(interval * Rtl::MSecsPerDay)) % qint64(Rtl::MSecsPerDay);
    const qint64 hour = timeOfDay / 3600000;
    const qint64 minute = timeOfDay / 60000 % 60;
    QString text;
    // Hours appear only when non-zero, and seconds are truncated, so 59 seconds reads "0 minuten".
    if (hour > 0)
        text = QString::number(hour) + QStringLiteral(" uur en ");
    text += QString::number(minute) +
            (minute == 1 ? QStringLiteral(" minuut") : QStringLiteral(" minuten"));
    return text;
}

StatusLine::StatusLine(QObject *sender, QObject *parent)
    : QObject(parent)
    , m_sender(sender)
    , m_clock(&Rtl::DateTime::now)
{}

void StatusLine::SetClock(std::function<Rtl::DateTime()> clock)
{
    // An empty function falls back to the real clock, so now() never calls an empty std::function.
    m_clock = clock ? std::move(clock) : std::function<Rtl::DateTime()>(&Rtl::DateTime::now);
}

void StatusLine::SetSupplyRefresh(std::function<void()> refresh)
{
    m_supplyRefresh = std::move(refresh);
}

Rtl::DateTime StatusLine::now() const
{
    return m_clock();
}

void StatusLine::setCaption(const QString &caption)
{
    m_caption = caption;
    emit captionChanged(caption);
}

void StatusLine::SetStatusListener(TStatusTextEvent Listener, const QObject *Context)
{
    m_listener.set(std::move(Listener), Context);
    // A newly set listener receives the current status text straight away.
    NotifyStatusListener();
}

void StatusLine::ClearStatusListener(const QObject *Context)
{
    // A listener that was registered with a different context, or with none, is left in place.
    if (m_listener.isBoundTo(Context))
        m_listener.clear();
}

void StatusLine::NotifyStatusListener()
{
    // A failing window never stops the status line.
    RunQuiet([&] { m_listener(m_sender, m_statusText); });
}

void StatusLine::SetMatchInfoHandler(TNotifyEvent Handler, const QObject *Context)
{
    m_matchInfoHandler.set(std::move(Handler), Context);
}

void StatusLine::ClearMatchInfoHandler(const QObject *Context)
{
    if (m_matchInfoHandler.isBoundTo(Context))
        m_matchInfoHandler.clear();
}

void StatusLine::MatchTimeReceived(Rtl::DateTime CurrentTime, Rtl::DateTime NextMatchLocal)
{
    RunQuiet([&] {
        // Only the difference between the two passed times is kept, and it is re-anchored on this
        // object's clock. A tick that says 0.5 days apart becomes now() + 0.5, whatever the data
        // module's own clock reads.
        m_matchTimeLeft = NextMatchLocal.days - CurrentTime.days;
        SetNextMatchTime(Rtl::DateTime::fromDays(now().days + m_matchTimeLeft));
    });
}

void StatusLine::NextMatchTimeChanged(Rtl::DateTime NextMatchLocal)
{
    RunQuiet([&] {
        // The time left is measured from this object's clock, so SetClock in tests moves it too.
        m_matchTimeLeft = NextMatchLocal.days - now().days;
        SetNextMatchTime(NextMatchLocal);
    });
}

void StatusLine::SetNextMatchTime(Rtl::DateTime T)
{
    RunQuiet([&] {
        m_nextMatchTime = T;
        QString text;
        try {
            // A match time already past shows the fixed not-activated caption and leaves the text
            // empty, so the listener receives an empty status text.
            if (now() > T) {
                setCaption(QString::fromLatin1(NotActivatedText));
            } else {
                // The countdown uses m_matchTimeLeft as the last tick or change set it. A direct
                // call to SetNextMatchTime does not recompute it.
                text = QStringLiteral("VOLGENDE MATCH OVER: ") + TimeText(m_matchTimeLeft);
                setCaption(text);
            }
        } catch (...) {
            // If TimeText throws, the caption keeps its previous value and the listener receives
            // an empty text.
            text.clear();
        }
        // A failing handler ends the update here: the text and the listener stay as they were.
        m_matchInfoHandler(m_sender);
        m_statusText = text;
        NotifyStatusListener();
    });
}

void StatusLine::AuctionStateChanged(quint8 State)
{
    RunQuiet([&] {
        switch (State) {
        case 0:
            m_statusText.clear();
            NotifyStatusListener();
            break;
        case 1:
            // The countdown's next tick replaces whatever the text shows now.
            if (m_matchingActive && m_supplyRefresh) {
                // The inner RunQuiet ensures that a failing re-read still lets the flag below be
                // cleared.
                RunQuiet([&] { m_supplyRefresh(); });
            }
            m_matchingActive = false;
            break;
        case 2:
            m_matchingActive = true;
            m_statusText = QStringLiteral("MATCHING ACTIEF");
            NotifyStatusListener();
            break;
        case 3:
            m_statusText = QStringLiteral("VERHANDEL PERIODE ACTIEF");
            NotifyStatusListener();
            break;
        // Any other state leaves the status text and the listener untouched.
        default:
            break;
        }
    });
}

void StatusLine::TradePeriodEndReceived(Rtl::DateTime CurrentTime, Rtl::DateTime TradeEnd)
{
    // Only the difference between the two passed times is used, in days. Unlike the match
    // countdown, it is not re-anchored on this object's clock.
    RunQuiet([&] { ShowTradePeriodEnd(TradeEnd.days - CurrentTime.days); });
}

void StatusLine::ShowTradePeriodEnd(double TimeLeft)
{
    RunQuiet([&] {
        m_tradeTimeLeft = TimeLeft;
        QString text;
        try {
            text = QStringLiteral("EINDE VERHANDEL PERIODE: ") + TimeText(TimeLeft);
            setCaption(text);
        } catch (...) {
            text.clear();
        }
        m_statusText = text;
        NotifyStatusListener();
    });
}
