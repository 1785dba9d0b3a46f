/*
 * Tests TfrmInvalidBids against the server shared by the ViewBidsTest suite. setUpStates rewrites
 * several of buyer 1's active bids on the server into the states the window distinguishes. shown
 * and focus read the grid and move its focus. Each test opens the window modally through
 * ShowInvalidBids and does its checks in a WhenShown callback, which closes the window with F12 so
 * the modal call returns. ChoosingMainWindow answers the end-buyer command the way a commissionair
 * picking an end buyer would.
 */
#include "tst_viewbids_window.h"

#include "bidding/unBidsInvalid.h"
#include "common/fakemainwindow.h"
#include "common/unWarningMessage.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/panel.h"
#include "rules/bidstates.h"
#include "support/modalwindow.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

class InvalidBidsTest : public ViewBidsTest
{
protected:
    // Four bids of the buyer in the states the window tells apart; their ids, by state.
    static QMap<int, int> setUpStates();
};

QMap<int, int> InvalidBidsTest::setUpStates()
{
    // The reasons are SQL literals pasted into the UPDATE as they stand. NULL leaves a bid without
    // a reason, and state 91 gets a reason of three blanks.
    const QList<std::pair<int, QString>> states = {
        {int(Rules::BidFirstReasonCode), QStringLiteral("'TE LAAG GEBODEN'")},
        {int(Rules::BidNotAccepted), QStringLiteral("NULL")},
        {int(Rules::BidSwitchedOff), QStringLiteral("'UITGESCHAKELD'")},
        {91, QStringLiteral("'   '")}};
    QMap<int, int> ids;
    for (const auto &[state, reason] : states) {
        // Each pass takes buyer 1's highest active bid. Once its bidactive is rewritten to a value
        // other than 1, the next pass's MAX finds a different bid.
        const int id = serverInt(
            QStringLiteral("SELECT MAX(bidid) FROM TBLBIDS WHERE biduserid = 1 AND bidactive = 1"));
        serverSql(
            QStringLiteral("UPDATE TBLBIDS SET bidactive = %1, bidreason = %2 WHERE bidid = %3")
                .arg(state)
                .arg(reason)
                .arg(id));
        // Keyed by state, so a state listed twice would keep only its last bid.
        ids.insert(state, id);
    }
    return ids;
}

// The rows the grid shows: bid id -> the "OPMERKING" text.
QMap<int, QString> shown(TfrmInvalidBids &window)
{
    DataGrid *grid = window.cxGrid;
    // The remark column is bound to bidactive, so it shows text derived from the state rather than
    // the stored reason. For example, BidFirstReasonCode shows "GEBODEN PRIJS WAS TE LAAG" while
    // its reason is "TE LAAG GEBODEN".
    const int remark = grid->columnByField(QStringLiteral("bidactive"));
    QMap<int, QString> rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        rows.insert(grid->value(r, QStringLiteral("bidid")).toInt(), grid->displayText(r, remark));
    return rows;
}

bool focus(TfrmInvalidBids &window, int bidId)
{
    DataGrid *grid = window.cxGrid;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (grid->value(r, QStringLiteral("bidid")).toInt() == bidId)
            return grid->setFocusedSourceRow(r);
    }
    // False when no row holds the id; otherwise the result of setFocusedSourceRow.
    return false;
}

// The two choices filter the buyer's bids on the client and title the window; the remark column
// tells the auction's reasons.
TEST_F(InvalidBidsTest, ChoicesFilterTheBuyersBids)
{
    const QMap<int, int> ids = setUpStates();
    const WhenShown<TfrmInvalidBids> onWindow([&](TfrmInvalidBids &window) {
        EXPECT_EQ(window.PNLTITLE->caption(), "NIET GEACCEPTEERDE BIEDINGEN");
        EXPECT_TRUE(window.RzRadioButton1->isChecked());
        const QMap<int, QString> notAccepted = shown(window);
        EXPECT_EQ(notAccepted.value(ids[Rules::BidFirstReasonCode]), "GEBODEN PRIJS WAS TE LAAG");
        EXPECT_EQ(notAccepted.value(ids[91]), "NIET VOLDOENDE FUSTEN GEVRAAGD");
        EXPECT_TRUE(notAccepted.contains(ids[Rules::BidNotAccepted]));
        EXPECT_EQ(notAccepted.value(ids[Rules::BidNotAccepted]), "");
        EXPECT_FALSE(notAccepted.contains(ids[Rules::BidSwitchedOff]));
        // Every listed row, not just the four prepared ones, must be reason-coded or not accepted,
        // and must belong to buyer 1 as buyer or as commissionair.
        for (auto it = notAccepted.cbegin(); it != notAccepted.cend(); ++it) {
            const int state = serverInt(
                QStringLiteral("SELECT bidactive FROM TBLBIDS WHERE bidid = %1").arg(it.key()));
            EXPECT_TRUE(state >= Rules::BidFirstReasonCode || state == Rules::BidNotAccepted)
                << it.key();
            EXPECT_EQ(serverInt(QStringLiteral("SELECT COUNT(*) FROM TBLBIDS WHERE bidid = %1 AND "
                                               "(biduserid = 1 OR bidcommissionair = 1)")
                                    .arg(it.key())),
                      1);
        }

        // The third choice switches the list to open bids and retitles the window.
        window.RzRadioButton3->click();
        EXPECT_EQ(window.PNLTITLE->caption(), "ALLE OPENSTAANDE BIEDINGEN");
        const QMap<int, QString> open = shown(window);
        EXPECT_EQ(open.value(ids[Rules::BidSwitchedOff]), "UITGESCHAKELD DOOR VEILMEESTER");
        EXPECT_FALSE(open.contains(ids[Rules::BidFirstReasonCode]));
        EXPECT_FALSE(open.contains(ids[Rules::BidNotAccepted]));
        window.RzRadioButton1->click();
        // Switching back must list exactly the same rows with the same remarks as the first view.
        EXPECT_EQ(shown(window), notAccepted);
        QTest::keyClick(&window, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowInvalidBids());
}

// A double-click shows the auctioneer's reason; a reason of blanks shows nothing, and its row
// hides the hint.
TEST_F(InvalidBidsTest, DoubleClickShowsTheReason)
{
    const QMap<int, int> ids = setUpStates();
    const WhenShown<TfrmInvalidBids> onWindow([&](TfrmInvalidBids &window) {
        ASSERT_TRUE(focus(window, ids[Rules::BidFirstReasonCode]));
        EXPECT_TRUE(window.lblReject->isVisibleTo(&window));
        QString text;
        {
            // This watch lives only for the block, so it cannot catch the box the second
            // double-click might show. F2 closes the box.
            const WhenShown<TfrmWarningMessage> box([&](TfrmWarningMessage &w) {
                text = w.memWarning->toPlainText().trimmed();
                QTest::keyClick(&w, Qt::Key_F2);
            });
            window.cxGridDBTableView1DblClick();
        }
        EXPECT_EQ(text, "TE LAAG GEBODEN");

        ASSERT_TRUE(focus(window, ids[91]));
        EXPECT_FALSE(window.lblReject->isVisibleTo(&window));
        // MayShow lets the watch end without a box. If a box does show, the callback closes it so
        // the test does not hang, and shown() reports it.
        const WhenShown<TfrmWarningMessage> none([](TfrmWarningMessage &w) { w.close(); },
                                                 ModalWatch::MayShow);
        window.cxGridDBTableView1DblClick();
        EXPECT_FALSE(none.shown());
        QTest::keyClick(&window, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowInvalidBids());
}

// The row the list opens on shows its hint as a row the user focuses does, reason or blanks.
TEST_F(InvalidBidsTest, TheRowFocusedAtOpeningShowsItsHint)
{
    setUpStates();
    int first = 0;
    // Opens the window, runs the given steps on it, then closes it with F12.
    const auto open = [&](const std::function<void(TfrmInvalidBids &)> &steps) {
        const WhenShown<TfrmInvalidBids> onWindow([&](TfrmInvalidBids &window) {
            steps(window);
            QTest::keyClick(&window, Qt::Key_F12);
        });
        EXPECT_TRUE(ShowInvalidBids());
    };
    // The first open only records which bid the list focuses at opening.
    open([&](TfrmInvalidBids &window) {
        first = window.cxGrid->value(window.cxGrid->focusedSourceRow(), QStringLiteral("bidid"))
                    .toInt();
    });
    ASSERT_GT(first, 0);
    const struct
    {
        const char *name;
        const char *reason;
        bool hint;
    } cases[] = {{"with a reason", "'TE LAAG GEBODEN'", true},
                 {"with blanks only", "'   '", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites that same bid, so it keeps the first place. Only its reason changes
        // between cases: text shows the hint, blanks hide it.
        serverSql(
            QStringLiteral("UPDATE TBLBIDS SET bidactive = %1, bidreason = %2 WHERE bidid = %3")
                .arg(Rules::BidFirstReasonCode)
                .arg(QLatin1String(c.reason))
                .arg(first));
        open([&](TfrmInvalidBids &window) {
            ASSERT_EQ(
                window.cxGrid->value(window.cxGrid->focusedSourceRow(), QStringLiteral("bidid"))
                    .toInt(),
                first);
            EXPECT_EQ(window.lblReject->isVisibleTo(&window), c.hint);
        });
    }
}

// The main window's end-buyer command as a commissionair answers it: the end buyer he picks.
class ChoosingMainWindow : public FakeMainWindow
{
public:
    int choice = 0;
    // Counts each call and selects the end buyer whose id was set in choice, named with lowercase
    // accented letters. The test then expects that name in capitals in lblUser.
    void RunEndBuyerCommand(EndBuyerChoice) override
    {
        ++endBuyerCommands;
        TUser endBuyer;
        endBuyer.SetUserID(choice);
        // Small accented letters: the user line's own capitals leave them as they are.
        endBuyer.SetUserName(QStringLiteral("kwekerij \u00e9\u00e9n %1").arg(choice));
        dmXBQClient->Session().SelectEndBuyer(endBuyer);
    }
};

// A commissionair sees his own bids until he chooses an end buyer, then that end buyer's; the
// same end buyer again reloads nothing. The header link runs the command; it has no key.
TEST_F(InvalidBidsTest, ACommissionairSeesTheChosenEndBuyersBids)
{
    // A separate client logged in as the commissionair, so the shared m_first module is left
    // alone.
    Client commissionair;
    commissionair.module =
        std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
    commissionair.module->SetClientMode(1);
    ASSERT_TRUE(logInModule(*commissionair.module, s_server->port(),
                            QStringLiteral("commissionair"), QStringLiteral("commissionair"))
                    .verified);
    dmXBQClient = commissionair.module.get();
    auto user = std::make_unique<TUser>();
    user->SetUserID(2);
    user->SetUserLevel(2);
    user->SetUserInitials(QStringLiteral("CHJ"));
    user->SetUserName(QStringLiteral("COMMISSIEHANDEL JANSEN"));
    // The session user is set by hand to id 2, the id the test expects in @UserID before an end
    // buyer is chosen.
    dmXBQClient->Session().SetLoggedInUser(std::move(user));
    ChoosingMainWindow main;
    // Whose bids the list shows: the buyers of its rows.
    const auto buyers = [] {
        QSet<int> ids;
        Db::ClientDataSet &rows = dmXBQClient->spGetUserBids();
        for (int r = 0; r < rows.recordCount(); ++r) {
            rows.setRecNo(r);
            ids << int(rows.fieldByName(u"biduserid").asInteger());
        }
        return ids;
    };
    const WhenShown<TfrmInvalidBids> onWindow([&](TfrmInvalidBids &window) {
        ASSERT_NE(window.btnEndUser, nullptr);
        EXPECT_TRUE(window.acEindGebruikers->keys().isEmpty());
        window.RzRadioButton3->click();
        EXPECT_EQ(dmXBQClient->spGetUserBids().params().paramByName(u"@UserID").asInteger(), 2);
        EXPECT_FALSE(buyers().isEmpty());

        // choice is set before the click, so the overridden command selects end buyer 5.
        main.choice = 5;
        window.btnEndUser->click();
        EXPECT_EQ(main.endBuyerCommands, 1);
        EXPECT_EQ(dmXBQClient->spGetUserBids().params().paramByName(u"@UserID").asInteger(), 5);
        EXPECT_EQ(buyers(), QSet<int>{5});
        EXPECT_EQ(window.lblUser->text(), QStringLiteral("GEBRUIKER : CHJ COMMISSIEHANDEL JANSEN - "
                                                         "COMMISSIONAIR, GESELECTEERDE EINDKOPER = "
                                                         "KWEKERIJ \u00c9\u00c9N 5"));

        // stateChanged is watched to prove that choosing the same end buyer again reopens nothing.
        QSignalSpy reloads(&dmXBQClient->spGetUserBids(), &Db::ClientDataSet::stateChanged);
        window.btnEndUser->click();
        EXPECT_EQ(main.endBuyerCommands, 2);
        EXPECT_EQ(reloads.count(), 0);
        // F8 must not run the end-buyer command, since that command has no key.
        QTest::keyClick(&window, Qt::Key_F8);
        EXPECT_EQ(main.endBuyerCommands, 2);
        QTest::keyClick(&window, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowInvalidBids());
    // The commissionair's module is destroyed at the end of this scope, so the global goes back to
    // m_first's module.
    dmXBQClient = m_first.module.get();
}

TEST_F(InvalidBidsTest, Screenshot)
{
    setUpStates();
    const WhenShown<TfrmInvalidBids> onWindow([&](TfrmInvalidBids &window) {
        // A fixed size and the first row focused keep each run's image the same.
        window.resize(1024, 768);
        focus(window, window.cxGrid->value(0, QStringLiteral("bidid")).toInt());
        saveScreenshot(window, QStringLiteral("invalidbids"));
        QTest::keyClick(&window, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowInvalidBids());
}

} // namespace
