#pragma once

#include "common/mainwindowlink.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/subscription.h"

#include <QObject>
#include <QString>

#include <functional>

// "1 uur en 30 minuten", "0 minuten": the hour and minute of the time of day that an interval of
// days gives, whole days and seconds dropped, a negative interval counted by its absolute value.
// Throws std::invalid_argument for an interval that is no finite number of days.
QString TimeText(double interval);

// The main window's status line, kept as two carriers. The caption (the main window's title bar,
// which the working windows copy) shows the countdown, the not-activated text and the end of the
// trading period. The stored status text, which the one registered listener receives, carries the
// same countdown and trading-period texts and also the auction phase, and is empty while no match
// lies ahead. The latest writer wins.
class StatusLine : public QObject
{
    Q_OBJECT

public:
    // sender is what listeners and handlers receive as Sender.
    explicit StatusLine(QObject *sender, QObject *parent = nullptr);

    QString Caption() const { return m_caption; }
    QString StatusText() const { return m_statusText; }
    Rtl::DateTime NextMatchTime() const { return m_nextMatchTime; }
    double MatchTimeLeft() const { return m_matchTimeLeft; } // days
    double TradeTimeLeft() const { return m_tradeTimeLeft; } // days
    bool MatchingActive() const { return m_matchingActive; }

    // The one listener, replacing any other; an empty one clears it. A listener is called at once
    // with the current text. A listener's exception is ignored. Given a context, the listener
    // ends when the context is destroyed.
    void SetStatusListener(TStatusTextEvent Listener, const QObject *Context = nullptr);
    bool HasStatusListener() const { return m_listener.isSet(); }
    // Clears the listener when it was set with this context; another one stays.
    void ClearStatusListener(const QObject *Context);
    void NotifyStatusListener();
    // The one match-info handler, called on every countdown update; not called at registration.
    // Given a context, the handler ends when the context is destroyed.
    void SetMatchInfoHandler(TNotifyEvent Handler, const QObject *Context = nullptr);
    // Clears the match-info handler when it belongs to Context.
    void ClearMatchInfoHandler(const QObject *Context);

    // The data module's clock tick: the time it passes and the next match in local time.
    void MatchTimeReceived(Rtl::DateTime CurrentTime, Rtl::DateTime NextMatchLocal);
    // A new next match from the server, in local time.
    void NextMatchTimeChanged(Rtl::DateTime NextMatchLocal);
    void SetNextMatchTime(Rtl::DateTime T);
    // State 1 after state 2 calls the supply re-read once.
    void AuctionStateChanged(quint8 State);
    // The data module's trading-period tick: the time it passes and the end of the period.
    void TradePeriodEndReceived(Rtl::DateTime CurrentTime, Rtl::DateTime TradeEnd);
    void ShowTradePeriodEnd(double TimeLeft);

    // What "now" reads (tests move it) and what re-reads the current catalogue row.
    void SetClock(std::function<Rtl::DateTime()> clock);
    void SetSupplyRefresh(std::function<void()> refresh);

    static constexpr const char *NotActivatedText =
        "DE AANVOER VOOR DE EERST VOLGENDE MATCH IS NOG NIET GEACTIVEERD";

signals:
    void captionChanged(const QString &caption);

private:
    void setCaption(const QString &caption);
    Rtl::DateTime now() const;

    QObject *m_sender;
    std::function<Rtl::DateTime()> m_clock;
    std::function<void()> m_supplyRefresh;
    Rtl::Subscription<TStatusTextEvent> m_listener;
    Rtl::Subscription<TNotifyEvent> m_matchInfoHandler;
    QString m_caption;
    QString m_statusText;
    Rtl::DateTime m_nextMatchTime;
    double m_matchTimeLeft = 0.0; // days
    double m_tradeTimeLeft = 0.0; // days
    bool m_matchingActive = false;
};
