/*
 * Tests the main window's status handling: the countdown in the caption and the one status
 * listener, the header lines that TfrmStandard windows copy, the limit warning held back until the
 * start has completed, the helpdesk line, the warning and single restart after a live connection
 * drops, and the blinking update link. MainStatusTest fixes the status clock at Now and replaces
 * the program starter with one that records the program and reports success, so a restart starts
 * nothing. localLog reads every file in the application folder's LOGGING directory.
 */
#include "app/mainwindow_fixture.h"
#include "app/unMain.h"
#include "common/unStandard.h"
#include "common/unWarningMessage.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "platform/sys/programstart.h"
#include "platform/ui/applicationrun.h"
#include "support/modalwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One minute as a fraction of a day, since these times count in days: 90 of them make the "1 uur
// en 30 minuten" of the countdown.
constexpr double Minute = 1.0 / 1440.0;
// The fixed time the status clock returns, so every countdown comes out exact.
const Rtl::DateTime Now = Rtl::DateTime::fromDays(45000.5);

const QString LostText = QStringLiteral("LET OP : DE CONNECTIE MET ZELMAR IS VERBROKEN.\n"
                                        "MOGELIJK IS UW INTERNET VERBINDING VERBROKEN.\n"
                                        "U WORDT VERZOCHT DE MODULE TE HERSTARTEN.");

// A main window with a data module but no server or start; program starts are recorded.
class MainStatusTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_main->SetStatusClock([] { return Now; });
        Sys::setProgramStarter([this](const Sys::ProgramStart &start) {
            m_started << start.program;
            return true;
        });
    }

    void TearDown() override
    {
        // The starter is reset before the base tears the window and module down.
        Sys::setProgramStarter({});
        MainWindowFixture::TearDown();
    }

    QByteArray localLog() const
    {
        QByteArray all;
        const QDir logging(m_dir.filePath(QStringLiteral("LOGGING")));
        for (const QString &name : logging.entryList(QDir::Files)) {
            QFile file(logging.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    QStringList m_started;
};

} // namespace

TEST_F(MainStatusTest, TheCaptionShowsTheCountdownTheListenerAlsoThePhase)
{
    QStringList heard;
    m_main->MatchTimeReceived(nullptr, 0, Now, Rtl::DateTime::fromDays(Now.days + 90 * Minute), 0);
    // A listener is called at once with the current text, which is why heard already holds the
    // countdown.
    m_main->SetStatusListener([&](QObject *sender, const QString &text) {
        EXPECT_EQ(sender, m_main.get());
        heard << text;
    });
    EXPECT_EQ(heard, QStringList{QStringLiteral("VOLGENDE MATCH OVER: 1 uur en 30 minuten")});
    EXPECT_EQ(m_main->windowTitle(), heard.last());

    // The phase goes to the status text and the listener only; the caption keeps the countdown.
    m_main->AuctionStateChanged(nullptr, 2);
    EXPECT_EQ(m_main->StatusText(), QStringLiteral("MATCHING ACTIEF"));
    EXPECT_EQ(heard.last(), QStringLiteral("MATCHING ACTIEF"));
    EXPECT_EQ(m_main->windowTitle(), QStringLiteral("VOLGENDE MATCH OVER: 1 uur en 30 minuten"));

    // A next match one minute in the past gives the not-activated caption and an empty text to the
    // listener.
    m_main->NextMatchTimeChanged(nullptr, Rtl::DateTime::fromDays(Now.days - Minute), {});
    EXPECT_EQ(m_main->windowTitle(),
              QStringLiteral("DE AANVOER VOOR DE EERST VOLGENDE MATCH IS NOG NIET GEACTIVEERD"));
    EXPECT_EQ(heard.last(), QString());

    // The trade period end one minute ahead replaces the caption, and the listener hears the same
    // text.
    m_main->TradePeriodEndReceived(nullptr, 10, Now, Rtl::DateTime::fromDays(Now.days + Minute),
                                   100);
    EXPECT_EQ(m_main->windowTitle(), QStringLiteral("EINDE VERHANDEL PERIODE: 1 minuut"));
    EXPECT_EQ(heard.last(), m_main->windowTitle());

    m_main->SetStatusListener({});
    m_main->AuctionStateChanged(nullptr, 3);
    // Four calls: the registration, the phase, the empty text and the trade period; none after the
    // listener was cleared.
    EXPECT_EQ(heard.size(), 4);
}

// A working window over the main window: it copies the header lines, takes the listener slot only
// when a listener is registered at its creation, and is never called once it is freed; a window
// that does not hold the slot leaves the holder's listener alone.
TEST_F(MainStatusTest, AWorkingWindowFollowsTheMainWindowUntilItIsFreed)
{
    m_module->SetHelpdeskText(QStringLiteral("0252-123456"));
    auto user = std::make_unique<TUser>();
    user->SetUserInitials(QStringLiteral("JJ"));
    user->SetUserName(QStringLiteral("Jansen"));
    dmXBQClient->Session().SetLoggedInUser(std::move(user));
    m_main->ShowUserCaption();
    m_main->MatchTimeReceived(nullptr, 0, Now, Rtl::DateTime::fromDays(Now.days + 90 * Minute), 0);
    const QString countdown = QStringLiteral("VOLGENDE MATCH OVER: 1 uur en 30 minuten");

    // Built while no listener is registered, the window copies the user, application and helpdesk
    // lines but takes no listener slot.
    auto alone = std::make_unique<TfrmStandard>();
    EXPECT_FALSE(m_main->HasStatusListener());
    EXPECT_EQ(alone->lblUser->text(), m_main->lblUser->text());
    EXPECT_TRUE(alone->lblUser->text().startsWith(QStringLiteral("GEBRUIKER : JJ JANSEN")));
    EXPECT_EQ(alone->lblApplication->text(), m_main->lblApplication->text());
    EXPECT_FALSE(alone->lblApplication->text().isEmpty());
    EXPECT_EQ(alone->lblHelpdesk->text(), QStringLiteral("HELPDESK : 0252-123456"));
    alone->SetMonitorQuery([] { return QList<QSize>{}; });
    alone->show();
    // The next-match line shows the countdown by the time the window is shown.
    EXPECT_EQ(alone->lblStandardNextMatchInfo->text(), countdown);

    QObject catalogue;
    int catalogueCalls = 0;
    // The catalogue object stands as the holder of the listener, which is called once at
    // registration.
    m_main->SetStatusListener([&](QObject *, const QString &) { ++catalogueCalls; }, &catalogue);
    // Freeing a window that took no slot leaves the catalogue's listener registered.
    alone.reset(); // held nothing
    EXPECT_TRUE(m_main->HasStatusListener());

    // Built while a listener is registered, this window takes the slot over, so later texts reach
    // it and not the catalogue.
    auto window = std::make_unique<TfrmStandard>();
    EXPECT_EQ(window->lblStandardNextMatchInfo->text(), countdown); // called at its registration
    m_main->NextMatchTimeChanged(nullptr, Rtl::DateTime::fromDays(Now.days - Minute), {});
    EXPECT_EQ(window->lblStandardNextMatchInfo->text(),
              QString::fromLatin1(StatusLine::NotActivatedText));
    EXPECT_EQ(catalogueCalls, 1); // only at its own registration

    // Freeing the holder empties the slot; it does not go back to the catalogue.
    window.reset();
    EXPECT_FALSE(m_main->HasStatusListener());
    m_main->AuctionStateChanged(nullptr, 2); // would reach the freed window
    EXPECT_EQ(catalogueCalls, 1);
}

TEST_F(MainStatusTest, NoLimitWarningBeforeTheStartHasCompleted)
{
    int boxes = 0;
    ModalWatcher watcher([&](QWidget *window) {
        ++boxes;
        if (auto *box = qobject_cast<TfrmWarningMessage *>(window))
            box->acOKExecute();
    });
    ASSERT_FALSE(m_main->StartCompleted());
    // Called before the start has completed, the limit report must show no box, neither at once
    // nor later.
    m_main->LimitExceeded(nullptr, true, 1500, 2000);
    QCoreApplication::processEvents(); // a box the call posted would show and be counted here
    EXPECT_EQ(boxes, 0);
}

TEST_F(MainStatusTest, HelpdeskLineTakesTheServersText)
{
    // The server's text is shown behind the fixed HELPDESK prefix.
    m_main->HelpdeskTextReceived(nullptr, QStringLiteral("0252-999999"));
    EXPECT_EQ(m_main->lblHelpdesk->text(), QStringLiteral("HELPDESK : 0252-999999"));
}

TEST_F(MainStatusTest, ADroppedLiveConnectionWarnsOnceAndRestartsOnce)
{
    QStringList warnings;
    int startsWhileOpen = -1;
    ModalWatcher watcher([&](QWidget *window) {
        auto *box = qobject_cast<TfrmWarningMessage *>(window);
        ASSERT_NE(box, nullptr);
        warnings << box->memWarning->toPlainText().trimmed();
        // Further status events while the warning is open change nothing.
        m_main->AstaConnectStatusChange(nullptr, false, QStringLiteral("opnieuw verbroken"));
        startsWhileOpen = int(m_started.size());
        box->acOKExecute();
    });

    // During the login (no verified login yet) a drop is only logged.
    m_main->AstaConnectStatusChange(nullptr, true, QStringLiteral("verbonden"));
    m_main->AstaConnectStatusChange(nullptr, false, QStringLiteral("verbroken tijdens login"));
    QCoreApplication::processEvents(); // a box the call posted would show and be counted here
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(m_started.isEmpty());

    m_module->SetConnected(true);
    m_main->AstaConnectStatusChange(nullptr, true, QStringLiteral("verbonden"));
    m_main->AstaConnectStatusChange(nullptr, false, QStringLiteral("verbroken"));
    EXPECT_EQ(warnings, QStringList{LostText});
    EXPECT_EQ(startsWhileOpen, 0) << "the restart waits for the warning to close";
    EXPECT_EQ(m_started.size(), 1);
    // The restart also ends the running application; the fixture clears that request in TearDown.
    EXPECT_TRUE(ApplicationTerminated());

    // A later drop after a new connect in the same run: still only the one restart.
    m_main->AstaConnectStatusChange(nullptr, true, QStringLiteral("verbonden"));
    m_main->AstaConnectStatusChange(nullptr, false, QStringLiteral("weer verbroken"));
    QCoreApplication::processEvents();
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(m_started.size(), 1);
    EXPECT_FALSE(m_main->LastSocketActive());

    // Even the drops that showed nothing are written to the local log.
    const QByteArray log = localLog();
    EXPECT_TRUE(log.contains("AstaConnectStatusChange = verbroken tijdens login"));
    EXPECT_TRUE(log.contains("AstaConnectStatusChange = weer verbroken"));
}

// Each tick swaps the colour, dark on odd ticks and its own on even ones, so the eighth tick
// leaves the own colour; the timer stops after the eighth, the count goes back to 0 and the
// interval is 1000 ms.
TEST_F(MainStatusTest, TheUpdateLinkBlinksEightTimesAndEndsInItsOwnColour)
{
    const QColor own(0, 128, 255);
    const QColor dark(0, 0, 128);
    EXPECT_EQ(m_main->lblUpdate->palette().color(QPalette::WindowText), own);
    // The timer is started so the test can see the handler stop it; the ticks are called by hand
    // instead of waited for.
    m_main->tmrUpdate->start();
    for (int tick = 1; tick <= 8; ++tick) {
        m_main->tmrUpdateTimer();
        EXPECT_EQ(m_main->lblUpdate->palette().color(QPalette::WindowText), tick % 2 ? dark : own)
            << tick;
        EXPECT_EQ(m_main->tmrUpdate->isActive(), tick < 8) << tick;
    }
    EXPECT_EQ(m_main->BlinkCount(), 0);
    EXPECT_EQ(m_main->tmrUpdate->interval(), 1000);
}
