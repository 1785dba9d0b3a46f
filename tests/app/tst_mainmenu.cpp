/*
 * Drives the main window's menu with users set by hand: which buttons each level and user kind
 * enable, that keys and mouse presses follow the same rights, the layout of the two pages of
 * twelve slots, the ring colours on hover and the unsent-bids label. MainMenuTest shows the window
 * at 1024 by 768 and answers every warning box with cancel, so the close question asked by F12 or
 * Esc never closes it and each case goes on in the same window. A page is known by the objectName
 * of the stacked widget's current page, which the title panel also shows.
 */
#include "app/mainwindow_fixture.h"
#include "app/unMain.h"
#include "common/unMoxMenuButton.h"
#include "common/unWarningMessage.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/applicationrun.h"
#include "platform/ui/panel.h"
#include "support/modalwindow.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// A shown main window with a data module but no server: the menu of a user set by hand. Message
// boxes are recorded and answered with cancel.
class MainMenuTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from it, so this stops the window from
        // being shown over members that were never made.
        if (HasFatalFailure())
            return;
        m_main->resize(1024, 768);
        m_main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    }

    void logIn(int level, int kind)
    {
        auto user = std::make_unique<TUser>();
        user->SetUserLevel(level);
        user->SetUserType(quint8(kind));
        dmXBQClient->Session().SetLoggedInUser(std::move(user));
        // The session's user is replaced, and the rights must be applied again for the buttons to
        // follow; each case in a loop logs in anew on the same window.
        m_main->ApplyUserRights();
    }

    // Presses key in the main window; returns the texts of the message boxes it showed.
    QStringList press(Qt::Key key)
    {
        QStringList shown;
        ModalWatcher watcher([&](QWidget *window) {
            // Only warning boxes are recorded and cancelled; any other modal window is ignored
            // here.
            if (auto *box = qobject_cast<TfrmWarningMessage *>(window)) {
                shown << box->memWarning->toPlainText().trimmed();
                box->acCancelExecute();
            }
        });
        // The key goes to the action list itself, not through the window's key events as
        // QTest::keyClick does further on.
        m_main->ActionList1->handleKey(QKeySequence(key));
        return shown;
    }

    QString page() const { return m_main->pcKoper->currentWidget()->objectName(); }
};

const QString NoNewsletter = QStringLiteral("ER IS GEEN NIEUWSBRIEF BESCHIKBAAR");
const QString CloseQuestion = QStringLiteral("BENT U ZEKER DAT U DE BRINTAL WILT AFSLUITEN?");

} // namespace

// As the cases show, level 4 gives what level 2 gives, kind 6 at level 1 matches kind 4, level 0
// loses bids and transactions, kind 5 gets none of the six pages and kind 1 only the end buyer
// page.
TEST_F(MainMenuTest, RightsByLevelAndKindEnableTheButtonsAndTheirKeys)
{
    struct Case
    {
        const char *who;
        int level;
        int kind;
        // catalogue, bids, day overviews, demands, end buyer, transactions
        bool supply, bids, dayPage, demand, endBuyer, transactions;
    };
    const Case cases[] = {
        {"buyer", 1, 4, true, true, true, true, false, true},
        {"subscriber", 0, 4, true, false, true, true, false, false},
        {"commissionair", 2, 4, true, true, true, true, true, true},
        {"commissionair as received", 4, 4, true, true, true, true, true, true},
        {"auctioneer", 1, 6, true, true, true, true, false, true},
        {"employee", 1, 5, false, false, false, false, false, false},
        {"grower", 2, 1, false, false, false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        logIn(c.level, c.kind);
        TfrmMain &m = *m_main;
        EXPECT_EQ(m.mnbViewSupply->EnabledForUser(), c.supply);
        EXPECT_EQ(m.mnbBiedingenOverzicht->EnabledForUser(), c.bids);
        EXPECT_EQ(m.mnbDagOverzichten->EnabledForUser(), c.dayPage);
        EXPECT_EQ(m.mnbGevraagd->EnabledForUser(), c.demand);
        EXPECT_EQ(m.mnbEindKoper->EnabledForUser(), c.endBuyer);
        EXPECT_EQ(m.mnbTransactieOverzicht->EnabledForUser(), c.transactions);
        // These seven buttons are enabled in every case, even for kinds 5 and 1.
        for (TMoxMenuButton *always :
             {m.mnbAankoop, m.mnbToonNieuwsbrief, m.mnbAfsluiten, m.mnbOpenstaandeVraag,
              m.mnbDagPrijsPerSoort, m.mnbPeriodePrijsPerSoort, m.mnbTerug})
            EXPECT_TRUE(always->EnabledForUser()) << always->CaptionTitle().toStdString();
        for (const QWidget *p : QList<const QWidget *>{m.TabSheet1, m.TabSheet2}) {
            const QList<TMoxMenuButton *> buttons = m.MenuButtons(p);
            // Both pages hold twelve slots, whether or not each slot has a button with a caption.
            ASSERT_EQ(buttons.size(), 12);
            for (const TMoxMenuButton *b : buttons) {
                if (b->CaptionTitle().isEmpty()) {
                    EXPECT_FALSE(b->EnabledForUser()) << "an empty slot is never available";
                }
            }
        }

        // The keys follow the buttons: F3 reaches the day overviews only where allowed, F5 always
        // shows the newsletter (here: that there is none), F12 always asks to close.
        EXPECT_EQ(press(Qt::Key_F3), QStringList());
        EXPECT_EQ(page(),
                  c.dayPage ? QStringLiteral("DAGOVERZICHTEN") : QStringLiteral("HOOFDMENU"));
        EXPECT_EQ(m.PNLTITLE->caption(), page());
        // On the day page F5 and F6 show nothing and Esc returns to the main menu, so the F5 below
        // reaches the newsletter just as for users without the day page.
        if (c.dayPage) {
            EXPECT_EQ(press(Qt::Key_F5), QStringList()) << "F5 does nothing on the day page";
            EXPECT_EQ(press(Qt::Key_F6), QStringList());
            EXPECT_EQ(press(Qt::Key_Escape), QStringList());
            EXPECT_EQ(page(), QStringLiteral("HOOFDMENU"));
            EXPECT_EQ(m.PNLTITLE->caption(), QStringLiteral("HOOFDMENU"));
        }
        // No newsletter exists in the test, so F5 shows the same box for every user.
        EXPECT_EQ(press(Qt::Key_F5), QStringList{NoNewsletter});
        EXPECT_EQ(press(Qt::Key_F12), QStringList{CloseQuestion});
        // Cancelling the close question keeps the window, so the next case runs on it.
        EXPECT_TRUE(m.isVisible()) << "the closing question was cancelled";
    }
}

TEST_F(MainMenuTest, EscOnTheDayPageGoesBackASecondEscAsksToClose)
{
    logIn(1, 4);
    // Real key clicks go through the window, so it must be active before F3 is sent.
    m_main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    QTest::keyClick(m_main.get(), Qt::Key_F3);
    EXPECT_EQ(page(), QStringLiteral("DAGOVERZICHTEN"));
    QTest::keyClick(m_main.get(), Qt::Key_Escape);
    EXPECT_EQ(page(), QStringLiteral("HOOFDMENU"));
    // On the main menu Esc asks the same closing question as F12.
    EXPECT_EQ(press(Qt::Key_Escape), QStringList{CloseQuestion});
}

TEST_F(MainMenuTest, APressOnAButtonRunsTheCommandOfItsKey)
{
    logIn(1, 4);
    // Both the title panel and the shortcut panel of a button run its key's command on a press.
    QTest::mousePress(m_main->mnbDagOverzichten->titlePanel(), Qt::LeftButton);
    EXPECT_EQ(page(), QStringLiteral("DAGOVERZICHTEN"));
    QTest::mousePress(m_main->mnbTerug->shortCutPanel(), Qt::LeftButton);
    EXPECT_EQ(page(), QStringLiteral("HOOFDMENU"));

    // The employee's day button is disabled, so the press leaves the main menu shown.
    logIn(1, 5); // an employee may not reach the day overviews
    QTest::mousePress(m_main->mnbDagOverzichten->titlePanel(), Qt::LeftButton);
    EXPECT_EQ(page(), QStringLiteral("HOOFDMENU"));
}

TEST_F(MainMenuTest, TwoColumnsStayCentredAsTheWindowResizes)
{
    // Buttons are 353 by 49, rows are 69 apart from y 89, and the columns keep 10 pixels either
    // side of the centre: at width 1024 the left column ends at 502 and the right starts at 522,
    // at 1600 at 790 and 810. Slots 0 to 5 fill the left column top down, 6 to 11 the right, so
    // slot 5 sits at 6 times 69 plus 20, that is 434.
    for (const int width : {1024, 1600}) {
        m_main->resize(width, 900);
        // qWait(0) lets the resize and the layout it triggers run before the geometry is read.
        QTest::qWait(0);
        for (const QWidget *p : QList<const QWidget *>{m_main->TabSheet1, m_main->TabSheet2}) {
            const QList<TMoxMenuButton *> b = m_main->MenuButtons(p);
            ASSERT_EQ(b.size(), 12);
            EXPECT_EQ(b[0]->size(), QSize(353, 49));
            EXPECT_EQ(b[0]->geometry().right() + 1, width / 2 - 10) << width;
            EXPECT_EQ(b[6]->x(), width / 2 + 10) << width;
            EXPECT_EQ(b[0]->y(), 69 + 20);
            EXPECT_EQ(b[5]->y(), 6 * 69 + 20);
            EXPECT_EQ(b[11]->pos(), QPoint(width / 2 + 10, 6 * 69 + 20)) << "slot 12, sixth row";
        }
    }
}

TEST_F(MainMenuTest, MovingOverThePageTakesAwayTheRingsOfItsButtons)
{
    logIn(1, 4);
    const QColor visited(250, 250, 248);
    m_main->mnbViewSupply->setRingColor(QColor(147, 147, 255)); // as left sideways
    m_main->mnbTerug->setRingColor(QColor(147, 147, 255));      // on the page not shown
    // Moving over the first page gives each of its buttons the visited colour and leaves mnbTerug
    // untouched.
    QTest::mouseMove(m_main->TabSheet1, QPoint(5, 5));
    EXPECT_EQ(m_main->mnbViewSupply->ringColor(), visited);
    EXPECT_EQ(m_main->mnbGevraagd->ringColor(), visited);
    EXPECT_EQ(m_main->mnbTerug->ringColor(), QColor(147, 147, 255));
}

TEST_F(MainMenuTest, TheUnsentBidsWarningFollowsTheBidsDataset)
{
    // Without an open bids dataset there is nothing unsent.
    m_main->lblBiedingenNietActief->show();
    // With no bids dataset open the label is hidden, but its text stays as set.
    m_main->UpdateUnsentBidsLabel();
    EXPECT_FALSE(m_main->lblBiedingenNietActief->isVisible());
    EXPECT_EQ(m_main->lblBiedingenNietActief->text(),
              QStringLiteral("Let op : niet alle biedingen zijn definitief verstuurd!"));
}
