/*
 * Drives the end-buyer dialog TfrmEindGebruikers through its search fields, keys, grid and close
 * paths, then checks which end buyer the SpOverviewSubNrsByUserID dataset is left on. SetUp points
 * the global dmXBQClient at the fixture's commissionair module and opens that list for
 * kCommissionair. The dialog and ShowEindGebruikers are built only after SetUp has run.
 */
#include "tst_datasets_fixture.h"

#include "app/unEindGebruikers.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "platform/net/paramlist.h"
#include "platform/ui/datagrid.h"
#include "support/modalwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

namespace {

// User id whose end buyers are listed: the list's @UserID, the dialog's third constructor argument
// and the bidcommissionair the last test expects after reloading.
constexpr int kCommissionair = 2;

// The demo commissionair's end buyers: sub numbers 101 to 104 for users 4 to 7.
class EndBuyerDialogTest : public DataSetsTest
{
protected:
    void SetUp() override
    {
        DataSetsTest::SetUp();
        // A failed base SetUp leaves no module to use, so nothing after it runs.
        if (HasFatalFailure())
            return;
        // Must be set before any dialog is built; TearDown nulls it so it no longer points at this
        // fixture's module.
        dmXBQClient = m_commissionair.module.get();
        Db::ClientDataSet &list = endBuyers();
        // Closed first so the open below runs the procedure again with the new @UserID.
        list.close();
        list.params().paramByName(u"@UserID").setInteger(kCommissionair);
        list.open();
        // Every test counts on these four rows: unfiltered, display rows 0 to 3 hold sub numbers
        // 101 to 104.
        ASSERT_EQ(list.recordCount(), 4);
    }

    void TearDown() override
    {
        dmXBQClient = nullptr;
        DataSetsTest::TearDown();
    }

    static Db::ClientDataSet &endBuyers() { return dmXBQClient->SpOverviewSubNrsByUserID(); }

    static int currentEndBuyer()
    {
        // Reads the current record, so it follows wherever the dialog's grid last moved the
        // dataset: focusing display row 0 of the full list gives 4.
        return int(endBuyers().fieldByName(u"snrenduserid").asInteger());
    }

    // The sub numbers the grid shows, in its order.
    static QStringList shownSubNumbers(TfrmEindGebruikers &dialog)
    {
        DataGrid *grid = dialog.cxGrEindGebruikers;
        const int sub = grid->columnByField(QStringLiteral("snrsubid"));
        QStringList shown;
        for (int r = 0; r < grid->displayRowCount(); ++r)
            shown << grid->cellText(r, sub);
        return shown;
    }

    static void activate(QWidget &window)
    {
        window.show();
        window.activateWindow();
        // Keystroke tests need an active window; a failed wait returns only from this helper, and
        // the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(EndBuyerDialogTest, SearchFieldsFilterByNameOrSubNumberInAnyCase)
{
    struct Case
    {
        const char *name;
        const char *subNr;
        QStringList shown;
    };
    // Name matches ignore case and the two fields combine with OR: with "a" and "4", 102 and 103
    // pass on their names and 104 on its sub number.
    const Case cases[] = {
        {"", "", {"101", "102", "103", "104"}},
        {"flora", "", {"103"}}, // typed in small letters
        {"TUIN", "", {"101"}},  // in capitals
        {"bUlBs", "", {"102"}}, // "BULBS" in the name
        {"", "3", {"103"}},     // a digit anywhere in the sub number
        {"", "1", {"101", "102", "103", "104"}},
        {"a", "4", {"102", "103", "104"}}, // an a in the name OR a 4 in the sub number
        {"zzz", "", {}},
    };
    TfrmEindGebruikers dialog(false, 0, kCommissionair);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.subNr);
        // Setting the text alone refilters the grid.
        dialog.edName->setText(QString::fromLatin1(c.name));
        dialog.edSubNr->setText(QString::fromLatin1(c.subNr));
        EXPECT_EQ(shownSubNumbers(dialog), c.shown);
    }
    // The clear buttons empty their field, which filters again.
    dialog.edName->setText(QStringLiteral("flora"));
    dialog.edSubNr->setText(QStringLiteral("2"));
    // RzToolButton2 empties edName, leaving only the "2" filter, which keeps 102; RzToolButton3
    // then empties edSubNr and all four rows return.
    dialog.RzToolButton2->click();
    EXPECT_EQ(dialog.edName->text(), "");
    EXPECT_EQ(shownSubNumbers(dialog), QStringList{"102"});
    dialog.RzToolButton3->click();
    EXPECT_EQ(shownSubNumbers(dialog).size(), 4);
}

TEST_F(EndBuyerDialogTest, EnterInAFieldConfirmsASingleMatchAndOtherwiseMovesToTheGrid)
{
    {
        TfrmEindGebruikers dialog(false, 0, kCommissionair);
        // Runs once exec shows the dialog: focus starts in edName and "kwekerij" leaves one row,
        // so Enter confirms and closes on end buyer 7.
        const WhenShown<TfrmEindGebruikers> onDialog([](TfrmEindGebruikers &d) {
            EXPECT_EQ(QApplication::focusWidget(), d.edName);
            QTest::keyClicks(d.edName, QStringLiteral("kwekerij"));
            QTest::keyClick(d.edName, Qt::Key_Return);
        });
        dialog.exec();
        EXPECT_TRUE(dialog.Confirmed());
        EXPECT_EQ(currentEndBuyer(), 7);
    }
    {
        // "10" matches all four sub numbers, so Enter cannot pick one: the dialog stays open and
        // focus moves to the grid's first row.
        TfrmEindGebruikers dialog(false, 0, kCommissionair);
        activate(dialog);
        dialog.edSubNr->setFocus();
        QTest::keyClicks(dialog.edSubNr, QStringLiteral("10"));
        QTest::keyClick(dialog.edSubNr, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.Confirmed());
        EXPECT_TRUE(dialog.cxGrEindGebruikers->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(dialog.cxGrEindGebruikers->focusedRow().displayRow, 0);
        EXPECT_EQ(currentEndBuyer(), 4); // sub number 101 stands first
        // Enter in the grid confirms.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(dialog.Confirmed());
        EXPECT_EQ(currentEndBuyer(), 5);
    }
}

TEST_F(EndBuyerDialogTest, KeysMoveTheFocus)
{
    TfrmEindGebruikers dialog(false, 0, kCommissionair);
    activate(dialog);
    dialog.edName->setText(QStringLiteral("oost"));
    dialog.edSubNr->setText(QStringLiteral("4"));
    // F4 and F3 focus the sub number and name fields with their whole text selected, so typing
    // replaces it.
    QTest::keyClick(&dialog, Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), dialog.edSubNr);
    EXPECT_EQ(dialog.edSubNr->selectedText(), "4");
    QTest::keyClick(&dialog, Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), dialog.edName);
    EXPECT_EQ(dialog.edName->selectedText(), "oost");
    QTest::keyClick(dialog.edName, Qt::Key_Down);
    EXPECT_TRUE(dialog.cxGrEindGebruikers->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(dialog.cxGrEindGebruikers->focusedRow().displayRow, 0);
    EXPECT_TRUE(dialog.isVisible()); // only F2, Enter and double click confirm
}

// Through the open routine and by keys alone: Down in the name search enters the list on its
// first row, the arrows move in it and Enter chooses.
TEST_F(EndBuyerDialogTest, TheChoiceIsMadeByKeysAlone)
{
    TSession &session = dmXBQClient->Session();
    // A user with id kCommissionair is logged in only when none is, so an existing login stays in
    // place.
    if (!session.LoggedInUser()) {
        auto user = std::make_unique<TUser>();
        user->SetUserID(kCommissionair);
        user->SetLoginUserID(kCommissionair);
        session.SetLoggedInUser(std::move(user));
    }
    const WhenShown<TfrmEindGebruikers> onDialog([](TfrmEindGebruikers &d) {
        ASSERT_EQ(QApplication::focusWidget(), d.edName);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_TRUE(d.cxGrEindGebruikers->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(d.cxGrEindGebruikers->focusedRow().displayRow, 0);
        // From row 0, Down, Down, Up ends on row 1, sub number 102, so Enter chooses end buyer 5.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
            QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(d.cxGrEindGebruikers->focusedRow().displayRow, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(ShowEindGebruikers());
    EXPECT_EQ(currentEndBuyer(), 5); // sub number 102
}

TEST_F(EndBuyerDialogTest, OpensOnTheChosenEndBuyerAndCancelOrTheCloseBoxReturnsToIt)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "F12");
        // Opens on end buyer 6, which is also kept as the one to return to.
        TfrmEindGebruikers dialog(true, 6, kCommissionair);
        EXPECT_EQ(dialog.PreviousEndBuyerID(), 6);
        EXPECT_EQ(currentEndBuyer(), 6);
        activate(dialog);
        EXPECT_EQ(dialog.cxGrEindGebruikers->focusedSourceRow(), endBuyers().recNo());
        dialog.cxGrEindGebruikers->setFocusedDisplayRow(0); // browsing moves the list
        EXPECT_EQ(currentEndBuyer(), 4);
        // Both paths cancel and put the dataset back on 6 after browsing moved it to 4.
        if (closeBox)
            dialog.close();
        else
            QTest::keyClick(&dialog, Qt::Key_F12);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.Confirmed());
        EXPECT_EQ(currentEndBuyer(), 6);
    }
}

TEST_F(EndBuyerDialogTest, ConfirmReloadsTheCommissionairsOwnBids)
{
    Db::ClientDataSet &bids = dmXBQClient->tblBidsFilteredKoper();
    // Closed and set to user 5 first, so the checks below pass only if confirming reopens it with
    // the commissionair's id and filter.
    bids.close();
    bids.params().paramByName(u"userid").setInteger(5);
    TfrmEindGebruikers dialog(false, 0, kCommissionair);
    activate(dialog);
    // Display row 2 holds sub number 103, end buyer 6.
    dialog.cxGrEindGebruikers->setFocusedDisplayRow(2);
    QTest::keyClick(&dialog, Qt::Key_F2);
    EXPECT_TRUE(dialog.Confirmed());
    EXPECT_EQ(currentEndBuyer(), 6);
    EXPECT_TRUE(bids.isActive());
    EXPECT_EQ(bids.params().paramByName(u"userid").asInteger(), kCommissionair);
    EXPECT_EQ(bids.providerFilter(), " bidcommissionair=2");
    for (bids.first(); !bids.eof(); bids.next())
        EXPECT_EQ(bids.fieldByName(u"bidcommissionair").asInteger(), kCommissionair);
}

} // namespace
