/*
 * Handles the main window's share of the data module's events. Most methods only forward to the
 * StatusLine held in m_statusLine, dropping the sender and any arguments the status line does not
 * use; the rest act here. The limit warning appears only after the start has completed and only
 * one box at a time. The connection watch compares each socket state with the one before, so a
 * fall from active to inactive while the data module still reports itself connected warns once and
 * restarts the program.
 */
#include "app/unMain.h"

#include "app/UnAppRestart.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unLocalLog.h"
#include "data/unclientdatamodule.h"
#include "platform/ui/elidedlabel.h"
#include "rules/ruletexts.h"

#include <QLabel>

// The main window's handlers of the data module's events: the status line (kept by StatusLine),
// the helpdesk line, the buyer-limit warning and the watch over the connection.

void TfrmMain::SetStatusListener(TStatusTextEvent Listener, const QObject *Context)
{
    m_statusLine->SetStatusListener(std::move(Listener), Context);
}

void TfrmMain::NotifyStatusListener()
{
    m_statusLine->NotifyStatusListener();
}

QString TfrmMain::ApplicationLine() const
{
    return lblApplication->text();
}

QString TfrmMain::StatusCaption() const
{
    return windowTitle();
}

// Owner is the connection's context: once Owner is destroyed Qt drops the connection, so the
// follower does not outlive its owner.
void TfrmMain::FollowStatusCaption(QObject *Owner,
                                   std::function<void(const QString &Caption)> Follower)
{
    connect(m_statusLine, &StatusLine::captionChanged, Owner, std::move(Follower));
}

bool TfrmMain::HasStatusListener() const
{
    return m_statusLine->HasStatusListener();
}

// Same as the first overload with its arguments swapped; Owner becomes the listener's context.
void TfrmMain::SetStatusListener(QObject *Owner, TStatusTextEvent Listener)
{
    m_statusLine->SetStatusListener(std::move(Listener), Owner);
}

void TfrmMain::ClearStatusListener(const QObject *Owner)
{
    m_statusLine->ClearStatusListener(Owner);
}

void TfrmMain::SetMatchInfoHandler(TNotifyEvent Handler, const QObject *Context)
{
    m_statusLine->SetMatchInfoHandler(std::move(Handler), Context);
}

void TfrmMain::SetMatchInfoHandler(QObject *Owner, TNotifyEvent Handler)
{
    m_statusLine->SetMatchInfoHandler(std::move(Handler), Owner);
}

void TfrmMain::ClearMatchInfoHandler(const QObject *Owner)
{
    m_statusLine->ClearMatchInfoHandler(Owner);
}

void TfrmMain::SetNextMatchTime(Rtl::DateTime T)
{
    m_statusLine->SetNextMatchTime(T);
}

void TfrmMain::ShowTradePeriodEnd(double TimeLeft)
{
    m_statusLine->ShowTradePeriodEnd(TimeLeft);
}

void TfrmMain::SetStatusClock(std::function<Rtl::DateTime()> Clock)
{
    m_statusLine->SetClock(std::move(Clock));
}

void TfrmMain::MatchTimeReceived(QObject *, int, Rtl::DateTime CurrentTime,
                                 Rtl::DateTime NextMatchLocal, int)
{
    m_statusLine->MatchTimeReceived(CurrentTime, NextMatchLocal);
}

void TfrmMain::NextMatchTimeChanged(QObject *, Rtl::DateTime NextMatchLocal, Rtl::DateTime)
{
    m_statusLine->NextMatchTimeChanged(NextMatchLocal);
}

void TfrmMain::AuctionStateChanged(QObject *, quint8 State)
{
    m_statusLine->AuctionStateChanged(State);
}

void TfrmMain::TradePeriodEndReceived(QObject *, int, Rtl::DateTime CurrentTime,
                                      Rtl::DateTime TradeEnd, int)
{
    m_statusLine->TradePeriodEndReceived(CurrentTime, TradeEnd);
}

void TfrmMain::LimitExceeded(QObject *, bool Exceeded, double, double)
{
    try {
        // A limit message that arrives while the warning is still open does not stack another.
        if (!m_startCompleted || !Exceeded || m_limitWarningOpen)
            return;
        m_limitWarningOpen = true;
        ShowWarningMessage(QString(Rules::OwnLimitExceeded), false);
        // Cleared both after the box closes and in the catch, so a box that fails does not leave
        // the flag set and silence every later limit warning.
        m_limitWarningOpen = false;
    } catch (...) {
        m_limitWarningOpen = false;
    }
}

void TfrmMain::HelpdeskTextReceived(QObject *, const QString &Text)
{
    lblHelpdesk->setText(QStringLiteral("HELPDESK : ") + Text);
    // Re-placed after each new text so the header follows the label's new content.
    placeHeader();
}

void TfrmMain::AstaConnectStatusChange(QObject *, bool SocketActive, const QString &StatusText)
{
    // Logged before the check so the status text reaches the local log even when the check ends in
    // a restart.
    LocalLog(QStringLiteral("AstaConnectStatusChange = ") + StatusText);
    CheckConnection(SocketActive);
}

void TfrmMain::CheckConnection(bool Active)
{
    // Example: true followed by false warns; false then false, or true then true, does nothing.
    // Once m_connectionLost is set, a later fall from true to false does nothing either.
    RunQuiet([&] {
        // Once per run: further status events while the warning is open, or after it, find the
        // restart already on its way.
        if (m_lastSocketActive && !Active && !m_connectionLost && dmXBQClient &&
            dmXBQClient->Connected()) {
            m_connectionLost = true;
            ShowWarningMessage(QStringLiteral("LET OP : DE CONNECTIE MET ZELMAR IS VERBROKEN.\r\n"
                                              "MOGELIJK IS UW INTERNET VERBINDING VERBROKEN.\r\n"
                                              "U WORDT VERZOCHT DE MODULE TE HERSTARTEN."),
                               false);
            RestartApplication();
        }
    });
    // Recorded after the check and outside RunQuiet, so the next call compares against this state
    // even if the check threw.
    m_lastSocketActive = Active;
}
