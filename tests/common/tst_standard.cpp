/*
 * Checks the shared base window TfrmStandard. It covers its close keys and command order, the
 * header lines it copies when it is created, and how it takes part in the main window's single
 * status-listener slot. It also covers sizing to the screen, the title double-click that switches
 * between a frameless maximised window and a framed one, and minimising together with the main
 * window. Where the main window matters, a FakeMainWindow is built before the window under test,
 * because the window reads it and claims its listener slot in its constructor. WhenShown callbacks
 * act on a window while its exec() loop runs.
 */
#include "common/unStandard.h"

#include "fakemainwindow.h"
#include "support/modalwindow.h"

#include "data/unConstants.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/sys/memorypasswordstore.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A main window whose end-buyer command selects the end buyer the test chose.
class ChoosingMainWindow : public FakeMainWindow
{
public:
    // The end buyer that RunEndBuyerCommand selects; set it before ChooseEndBuyer triggers the
    // command.
    TUser choice;
    // Ignores which choice is asked for, counts the call and selects choice on the session of the
    // global dmXBQClient, so that global must point at a live module while this runs.
    void RunEndBuyerCommand(EndBuyerChoice) override
    {
        ++endBuyerCommands;
        dmXBQClient->Session().SelectEndBuyer(choice);
    }
};

TEST(StandardWindow, F12AndEscCloseTheWindowWithTheCancelResult)
{
    // Each key gets its own window, so every exec starts from a freshly created dialog.
    for (const Qt::Key key : {Qt::Key_F12, Qt::Key_Escape}) {
        TfrmStandard window;
        // The callback runs once the window shows inside exec; the key must hide it there, or exec
        // would not return.
        const WhenShown<TfrmStandard> onWindow([key](TfrmStandard &w) {
            QTest::keyClick(&w, key);
            EXPECT_FALSE(w.isVisible()) << "the key did not close the window";
        });
        EXPECT_EQ(window.exec(), QDialog::Rejected);
    }
}

TEST(StandardWindow, TheBaseCommandComesFirstAndItsButtonStaysLast)
{
    TfrmStandard window;
    ASSERT_FALSE(window.alKweker->actions().isEmpty());
    // The base adds its close command in the constructor, so it stands before any command a
    // derived window adds later.
    EXPECT_EQ(window.alKweker->actions().first(), window.acClose);
    EXPECT_EQ(window.acClose->text(), "F12 : AFSLUITEN");

    // A derived window's command that also claims Esc: the base's close command keeps the key.
    Action *own = window.alKweker->addAction(
        "F5 : EIGEN", {QKeySequence(Qt::Key_F5), QKeySequence(Qt::Key_Escape)});
    // Esc is claimed twice; the lookup is expected to give the earlier command, so Esc still
    // closes the window.
    EXPECT_EQ(window.alKweker->actionForKey(QKeySequence(Qt::Key_Escape)), window.acClose);
    ActionButton *button = window.AddToolButton(own);
    // A button added by a derived window goes in front of btnClose, which keeps the close button
    // at the end of the toolbar.
    EXPECT_LT(window.RzToolbar1->indexOf(button), window.RzToolbar1->indexOf(window.btnClose));
}

TEST(StandardWindow, HeaderCopiesTheMainWindowsLinesAtCreation)
{
    TdmXBQClient module(std::make_unique<Sys::MemoryPasswordStore>());
    // The window and ChoosingMainWindow reach the module through this global; it is reset at the
    // end because the module dies with the test.
    dmXBQClient = &module;
    module.SetHelpdeskText(QStringLiteral("0252-123456"));
    auto user = std::make_unique<TUser>();
    user->SetUserInitials(QStringLiteral("A&B"));
    user->SetUserName(QStringLiteral("HANDEL"));
    user->SetUserLevel(LevelCommissionair);
    module.Session().SetLoggedInUser(std::move(user));
    // Built from initials, name and level; nothing follows "EINDKOPER = " because no end buyer is
    // selected yet.
    const QString line = QStringLiteral("GEBRUIKER : A&B HANDEL - COMMISSIONAIR, GESELECTEERDE "
                                        "EINDKOPER = ");
    // Created before the window, which copies the main window's application line in its
    // constructor.
    ChoosingMainWindow main;
    {
        TfrmStandard window;
        EXPECT_EQ(window.lblApplication->text(), main.application);
        EXPECT_EQ(window.lblUser->text(), line);
        EXPECT_EQ(window.lblHelpdesk->text(), "HELPDESK : 0252-123456");
        EXPECT_EQ(window.lblStandardNextMatchInfo->text(), "-");
        // Fitting to the screen is on unless SetFitToScreen turns it off.
        EXPECT_TRUE(window.FitToScreen());
        // These grid texts are static and are expected to be set once a window exists.
        EXPECT_EQ(DataGrid::groupByBoxText(), "Sleep de kolommen naar hier om te groeperen");
        EXPECT_EQ(DataGrid::customizeCaption(), "Aanpassen");

        // A new end buyer chosen elsewhere does not reach a window that is already open; the
        // window's own choice does.
        TUser other;
        other.SetUserID(9);
        other.SetUserName(QStringLiteral("ANDER"));
        module.Session().SelectEndBuyer(other);
        // The line was built at creation and is not rebuilt by a selection made on the session.
        EXPECT_EQ(window.lblUser->text(), line);
        main.choice.SetUserID(8);
        main.choice.SetUserName(QStringLiteral("NIEUW"));
        // Runs the main window's end-buyer command, which selects main.choice; the window then
        // shows the newly selected name, here "NIEUW".
        EXPECT_TRUE(window.ChooseEndBuyer());
        EXPECT_EQ(window.lblUser->text(), line + "NIEUW");
    }
    // The module is destroyed at the end of the test, so the global must not keep pointing at it.
    dmXBQClient = nullptr;
}

TEST(StandardWindow, WithoutARegisteredListenerItRegistersNoneAndShowsTheCaptionWhenShown)
{
    FakeMainWindow main;
    TfrmStandard window;
    // An empty monitor list makes show() size the window to 1024x768 instead of asking the real
    // screens.
    window.SetMonitorQuery([] { return QList<QSize>{}; });
    // The slot was empty at creation, so the constructor did not take it.
    EXPECT_FALSE(main.HasStatusListener());
    EXPECT_EQ(main.registrations, 0);
    EXPECT_EQ(window.lblStandardNextMatchInfo->text(), "-");
    // Showing copies the main window's caption into the line.
    window.show();
    EXPECT_EQ(window.lblStandardNextMatchInfo->text(), main.caption);
    // With no listener registered, the status does not reach the line, which keeps the caption.
    main.setStatus(QStringLiteral("VOLGENDE MATCH OVER: 5 minuten"));
    EXPECT_EQ(window.lblStandardNextMatchInfo->text(), "VOLGENDE MATCH OVER: 1 uur en 1 minuut");
    // tick updates the line directly, whether or not a listener is registered.
    main.tick(QStringLiteral("VOLGENDE MATCH OVER: 1 uur en 0 minuten"));
    EXPECT_EQ(window.lblStandardNextMatchInfo->text(), "VOLGENDE MATCH OVER: 1 uur en 0 minuten");
}

TEST(StandardWindow, ListenersFollowTheOrderOfRegistration)
{
    // The catalogue's listener holds the slot when the window is created.
    struct Case
    {
        const char *name;
        // When true, the catalogue's listener is set first, and the window's constructor then
        // takes the slot over.
        bool slotTakenAtCreation;
        bool ownBeforeBase; // the window registers its own listener before the base's step
        bool ownAfterBase;  // ... or after it
        // Whether the line still follows setStatus at the end of the case.
        bool endsWithNextMatchInfo;
    };
    const Case cases[] = {
        {"bids overview: own listener, then the base", false, true, false, true},
        {"transaction overview with the catalogue's listener", true, true, false, true},
        {"bid entry: the base, then its own", true, false, true, false},
        {"a standard window created over the catalogue", true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeMainWindow main;
        QObject catalogue;
        int catalogueCalls = 0;
        if (c.slotTakenAtCreation)
            main.SetStatusListener(&catalogue,
                                   [&](QObject *, const QString &) { ++catalogueCalls; });
        // SetStatusListener calls the new listener once when it registers, so the count is cleared
        // before the window exists.
        catalogueCalls = 0;

        TfrmStandard window;
        QString ownCaption;
        int ownCalls = 0;
        auto own = [&](QObject *, const QString &text) {
            ++ownCalls;
            ownCaption = text;
        };
        if (c.ownBeforeBase) {
            main.SetStatusListener(&window, own);
            // The base step registered after the window's own listener takes the slot back for the
            // line.
            window.RegisterNextMatchListener();
        }
        if (c.ownAfterBase)
            main.SetStatusListener(&window, own);
        // In every case the window ends as owner, whichever of its listeners is last; the replaced
        // catalogue listener is not called again.
        EXPECT_EQ(main.owner, &window);
        EXPECT_EQ(catalogueCalls, 0);

        main.setStatus(QStringLiteral("MATCHING ACTIEF"));
        if (c.endsWithNextMatchInfo) {
            EXPECT_EQ(window.lblStandardNextMatchInfo->text(), "MATCHING ACTIEF");
            EXPECT_EQ(ownCalls, c.ownBeforeBase ? 1 : 0); // once, at its registration
        } else {
            // Only the base's registration copied the caption; the line no longer follows.
            EXPECT_EQ(window.lblStandardNextMatchInfo->text(),
                      "VOLGENDE MATCH OVER: 1 uur en 1 minuut");
            // Called once when it registered and once more for setStatus.
            EXPECT_EQ(ownCalls, 2);
            EXPECT_EQ(ownCaption, "MATCHING ACTIEF");
        }

        // Whoever holds the listener, the header counts down with the title bar.
        main.tick(QStringLiteral("VOLGENDE MATCH OVER: 59 minuten"));
        EXPECT_EQ(window.lblStandardNextMatchInfo->text(), "VOLGENDE MATCH OVER: 59 minuten");
    }
}

TEST(StandardWindow, AFreedWindowIsNeverCalledAndAnotherWindowsListenerStays)
{
    FakeMainWindow main;
    QObject catalogue;
    main.SetStatusListener(&catalogue, [](QObject *, const QString &) {});
    auto window = std::make_unique<TfrmStandard>();
    // The catalogue held the slot, so the window's constructor took it.
    ASSERT_EQ(main.owner, window.get());
    window.reset();
    // Destroying the owning window empties the slot; it does not hand the slot back to the
    // catalogue.
    EXPECT_FALSE(main.HasStatusListener());
    main.setStatus(QStringLiteral("VOLGENDE MATCH OVER: 2 minuten")); // would reach freed memory

    // A window that does not hold the slot leaves the holder's listener alone.
    auto other = std::make_unique<TfrmStandard>(); // registers nothing: the slot is empty
    int calls = 0;
    // Registering calls the listener once; the setStatus below adds the second call.
    main.SetStatusListener(&catalogue, [&](QObject *, const QString &) { ++calls; });
    // other does not own the slot, so destroying it must leave the catalogue's listener in place.
    other.reset();
    main.setStatus(QStringLiteral("MATCHING ACTIEF"));
    EXPECT_EQ(calls, 2);
}

TEST(StandardWindow, FitsToTheFirstMonitorOr1024x768WithoutOne)
{
    struct Case
    {
        const char *name;
        QList<QSize> monitors;
        bool fit;
        QSize expected;
    };
    const Case cases[] = {
        {"no monitor", {}, true, QSize(1024, 768)},
        {"two monitors: the first",
         {QSize(1280, 1024), QSize(1920, 1080)},
         true,
         QSize(1280, 1024)},
        {"not fitted: the designed size", {QSize(1280, 1024)}, false, QSize(1008, 698)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmStandard window;
        // The query is read when the window shows, so it is set before show(); c outlives the
        // window within the iteration.
        window.SetMonitorQuery([&c] { return c.monitors; });
        // Turned off, the window keeps its designed 1008x698 even with a monitor present.
        window.SetFitToScreen(c.fit);
        window.show();
        EXPECT_EQ(window.size(), c.expected);
    }
}

TEST(StandardWindow, TitleDoubleClickTwiceGivesASizeableMaximisedWindowWithATitleBar)
{
    TfrmStandard window;
    window.show();
    // Waits for a real native window, so the flag changes below act on a shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));

    // Changing window flags hides a widget in Qt, so the checks include that the window is shown
    // again, now frameless and maximised.
    QTest::mouseDClick(window.PNLTITLE, Qt::LeftButton);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(window.isVisible());

    // The second double-click restores the frame with a title bar and min/max buttons and keeps
    // the window maximised, so it can be resized.
    QTest::mouseDClick(window.PNLTITLE, Qt::LeftButton);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_TRUE(window.isMaximized());
}

TEST(StandardWindow, TheTitleDoubleClickKeepsTheModalLoopRunning)
{
    TfrmStandard window;
    bool stillOpen = false;
    const WhenShown<TfrmStandard> onWindow([&](TfrmStandard &w) {
        // Hiding a QDialog ends its exec loop, and flag changes hide the window; the slot is
        // called directly, twice, to check that the loop survives both switches.
        w.PNLTITLEDblClick();
        w.PNLTITLEDblClick();
        QCoreApplication::processEvents(); // what the frame changes posted
        stillOpen = w.isVisible() && QApplication::activeModalWidget() == &w;
        // Closes through the close command, so exec returns.
        w.acClose->trigger();
    });
    window.exec();
    EXPECT_TRUE(stillOpen);
}

TEST(StandardWindow, MinimisingTheWindowMinimisesTheWholeApplication)
{
    FakeMainWindow main;
    main.show();
    TfrmStandard window;
    window.show();
    // Minimising this window is expected to minimise the shown main window as well.
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(main.isMinimized());
}

} // namespace
