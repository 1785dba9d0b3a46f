#include "demands_fixture.h"

#include "common/fakemainwindow.h"
#include "common/unInputBoxFloat.h"
#include "common/unWarningMessage.h"
#include "overviews/unViewVraag.h"
#include "overviews/uninsertvraag.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/elidedlabel.h"
#include "rules/ruletexts.h"
#include "support/demandrow.h"
#include "support/roundtrip.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

class ViewVraagTest : public DemandsTest
{
protected:
    static Db::ClientDataSet &demands() { return dmXBQClient->tblSupplyRequestUser(); }

    static qint64 focusedDemand(TfrmViewVraag &w)
    {
        const int row = w.cxGridVraag->focusedSourceRow();
        return row < 0 ? 0 : w.cxGridVraag->value(row, QStringLiteral("srqid")).toLongLong();
    }
};

// The owner's demands with the growers' prices; prices of 1000 and more show as they are, an
// empty price as 0.00; the footer sums the boxes.
TEST_F(ViewVraagTest, ListsTheOwnersDemandsWithTheirPrices)
{
    serverSql(QStringLiteral("UPDATE TBLSUPPLYREQUEST SET srqPrice = 1234.5, srqPriceSupplier = "
                             "NULL WHERE srqid = (SELECT MIN(srqid) FROM TBLSUPPLYREQUEST WHERE "
                             "srquserid = 1)"));
    const qint64 owned = demandsOnServer(m_buyer.userId);
    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        DataGrid *grid = w.cxGridVraag;
        EXPECT_EQ(grid->dataRowCount(), owned);
        QStringList captions;
        for (const int c : grid->columnOrder())
            if (grid->isColumnVisible(c))
                captions << grid->column(c).caption;
        EXPECT_EQ(captions,
                  (QStringList{"CULTIVAR", "GROEP", "MAAT", "KLASSE", "FUSTEN", "INHOUD",
                               "KWALITEIT", "LEVERING TOT", "LOCATIE", "PRIJS", "KWEKER PRIJS"}));
        const int price = grid->columnByField(QStringLiteral("srqPrice"));
        const int grower = grid->columnByField(QStringLiteral("srqPriceSupplier"));
        const QString point = QLocale().decimalPoint();
        EXPECT_EQ(grid->cellText(0, price), "1234" + point + "50");
        EXPECT_EQ(grid->cellText(0, grower), "0" + point + "00");
        EXPECT_EQ(w.windowTitle(), "VRAAG OVERZICHT");
        EXPECT_EQ(w.PNLTITLE->caption(), "VRAAG OVERZICHT");
        EXPECT_FALSE(w.Busy());
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(false));
}

// F7 asks the new price of the selected demand and stores it.
TEST_F(ViewVraagTest, F7ChangesThePriceOfTheSelectedDemand)
{
    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        w.cxGridVraag->setFocusedDisplayRow(1);
        const qint64 demand = focusedDemand(w);
        QString caption;
        {
            const WhenShown<TfrmInputBoxFloat> onBox([&](TfrmInputBoxFloat &box) {
                caption = box.pnlTitle->caption();
                EXPECT_TRUE(w.Busy());
                box.jveInput->setText(QStringLiteral("2500"));
                QTest::keyClick(&box, Qt::Key_F2);
            });
            QTest::keyClick(&w, Qt::Key_F7);
        }
        EXPECT_EQ(caption, "NIEUWE BIEDPRIJS");
        EXPECT_FALSE(w.Busy());
        EXPECT_EQ(focusedDemand(w), demand);
        EXPECT_EQ(
            serverCount(QStringLiteral("SELECT COUNT(*) FROM TBLSUPPLYREQUEST WHERE srqid = ") +
                        QString::number(demand) + QStringLiteral(" AND srqPrice = 2500")),
            1);
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(false));
}

// Two clients of the owner on one demand: while the first asks its new price, the second stores
// another. The first's price is refused as changed meanwhile (its save carries the demand as it
// was read when the box opened), the second's price stays, and the list is read again on the same
// demand, which then shows the second's price.
TEST_F(ViewVraagTest, APriceStoredMeanwhileByAnotherClientIsNotOverwritten)
{
    serverSql(QStringLiteral("UPDATE TBLUSERS SET usrmultilogin = 1 WHERE usrid = 1"));
    Client other;
    logIn(other, QStringLiteral("koper"), m_buyer.userId);
    auto user = std::make_unique<TUser>();
    user->SetUserID(m_buyer.userId);
    user->SetLoginUserID(m_buyer.userId);
    user->SetUserLevel(LevelBuyer);
    other.module->Session().SetLoggedInUser(std::move(user));
    other.module->Session().Reload(Follower::Demands);
    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        w.cxGridVraag->setFocusedDisplayRow(1);
        const qint64 demand = focusedDemand(w);
        QStringList told;
        {
            std::optional<WhenShown<TfrmWarningMessage>> onRefusal;
            const WhenShown<TfrmInputBoxFloat> onBox([&](TfrmInputBoxFloat &box) {
                Db::ClientDataSet &theirs = other.module->tblSupplyRequestUser();
                ASSERT_TRUE(theirs.locate(QStringLiteral("srqid"), {demand}));
                theirs.edit();
                theirs.fieldByName(u"srqPrice").setFloat(77);
                theirs.post();
                ASSERT_TRUE(other.module->ApplyUpdates(&theirs));
                // Its broadcast has reached the first client.
                ASSERT_TRUE(roundTrip(dmXBQClient->AstaClientSocket1()));
                onRefusal.emplace([&](TfrmWarningMessage &refusal) {
                    told << refusal.memWarning->toPlainText().trimmed();
                    QTest::keyClick(&refusal, Qt::Key_F2);
                });
                box.jveInput->setText(QStringLiteral("55"));
                QTest::keyClick(&box, Qt::Key_F2);
            });
            QTest::keyClick(&w, Qt::Key_F7);
        }
        EXPECT_EQ(told, QStringList{QString(Rules::DemandChangedMeanwhile)});
        EXPECT_EQ(
            serverCount(QStringLiteral("SELECT COUNT(*) FROM TBLSUPPLYREQUEST WHERE srqid = ") +
                        QString::number(demand) + QStringLiteral(" AND srqPrice = 77")),
            1);
        EXPECT_EQ(focusedDemand(w), demand);
        EXPECT_EQ(focusedText(w.cxGridVraag, QStringLiteral("srqPrice")),
                  "77" + QString(QLocale().decimalPoint()) + "00");
        EXPECT_FALSE(demands().hasPendingUpdates());
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(false));
}

// F6 deletes the selected demand after the question; Del does the same.
TEST_F(ViewVraagTest, DeleteRemovesTheSelectedDemand)
{
    const qint64 before = demandsOnServer(m_buyer.userId);
    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        w.cxGridVraag->setFocusedDisplayRow(1);
        const qint64 demand = focusedDemand(w);
        QStringList told;
        {
            std::optional<WhenShown<TfrmWarningMessage>> onDone;
            const WhenShown<TfrmWarningMessage> onQuestion([&](TfrmWarningMessage &box) {
                told << box.memWarning->toPlainText().trimmed();
                onDone.emplace([&](TfrmWarningMessage &done) {
                    told << done.memWarning->toPlainText().trimmed();
                    QTest::keyClick(&done, Qt::Key_F2);
                });
                QTest::keyClick(&box, Qt::Key_F2);
            });
            QTest::keyClick(&w, Qt::Key_Delete);
        }
        EXPECT_EQ(told, (QStringList{"GESELECTEERDE VRAAG VERWIJDEREN?", "VRAAG IS VERWIJDERD"}));
        EXPECT_EQ(
            serverCount(QStringLiteral("SELECT COUNT(*) FROM TBLSUPPLYREQUEST WHERE srqid = ") +
                        QString::number(demand)),
            0);
        EXPECT_EQ(w.cxGridVraag->dataRowCount(), before - 1);
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(false));
    EXPECT_EQ(demandsOnServer(m_buyer.userId), before - 1);
}

} // namespace

namespace {

// While the deletion question is open the timed re-read waits, and the demand deleted is the one
// asked about: here another client of the owner deleted it meanwhile, so nothing else goes. That
// client's delete sends no broadcast: this list drops the demand at its next timed re-read.
TEST_F(ViewVraagTest, ADeleteWhileTheRefreshFiresRemovesOnlyTheDemandAskedAbout)
{
    Client endBuyer;
    logIn(endBuyer, QStringLiteral("eindkoper1"), 4);
    workFor(m_commissionair, LevelCommissionair);
    chooseEndBuyer(m_commissionair, 4);
    Db::ClientDataSet &own = endBuyer.module->tblSupplyRequestUser();
    own.params().paramByName(u"userid").setInteger(4);
    own.setProviderFilter(QStringLiteral("srquserid=4"));
    own.open();
    applyNewDemand(own, 4);
    const qint64 before = demandsOnServer(4);
    ASSERT_GE(before, 3);

    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        w.tmrRefresh->setInterval(50);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.cxGridVraag->dataRowCount() == before; }));
        w.cxGridVraag->setFocusedDisplayRow(1);
        const qint64 asked = focusedDemand(w);
        QStringList told;
        {
            const WhenShown<TfrmWarningMessage> onQuestion([&](TfrmWarningMessage &box) {
                told << box.memWarning->toPlainText().trimmed();
                EXPECT_TRUE(w.Busy());
                // The owner deletes it elsewhere; a re-read now would move the selection.
                Db::ClientDataSet &remove = endBuyer.module->spDeleteSupplyRequest();
                remove.params().paramByName(u"@ID").setInteger(asked);
                remove.execute();
                QSignalSpy reads(&demands(), &Db::ClientDataSet::dataReset);
                w.tmrRefreshTimer(); // as the timer fires meanwhile
                EXPECT_EQ(reads.count(), 0);
                EXPECT_EQ(focusedDemand(w), asked);
                QTest::keyClick(&box, Qt::Key_F2);
            });
            QTest::keyClick(&w, Qt::Key_F6);
        }
        EXPECT_EQ(told, QStringList{"GESELECTEERDE VRAAG VERWIJDEREN?"}); // the server refused
        EXPECT_EQ(demandsOnServer(4), before - 1);
        EXPECT_FALSE(w.Busy());
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.cxGridVraag->dataRowCount() == before - 1; }));
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(false));
}

// With no demand the commands that need one do nothing; new demand and refresh stay.
TEST_F(ViewVraagTest, AnEmptyListLeavesOnlyNewDemandAndRefresh)
{
    workFor(m_commissionair, LevelCommissionair);
    ASSERT_EQ(demandsOnServer(m_commissionair.userId), 0);
    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        for (Action *a : {w.acPrintPreview, w.acAfdrukken, w.acExcel, w.acDelete, w.acPriceEdit})
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        EXPECT_TRUE(w.acPlaatsVraag->isEnabled());
        EXPECT_TRUE(w.acRefresh->isEnabled());
        const WhenShown<TfrmWarningMessage> noBox([](TfrmWarningMessage &) {}, ModalWatch::MayShow);
        for (const Qt::Key key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
            QTest::keyClick(&w, key);
        EXPECT_FALSE(noBox.shown());
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(false));
}

// A subscriber has no Excel: no button, and F5 opens no save dialog.
TEST_F(ViewVraagTest, ASubscriberHasNoExport)
{
    Client subscriber;
    logIn(subscriber, QStringLiteral("abonnee"), 3);
    workFor(subscriber, LevelSubscriber);
    applyNewDemand(demands(), 3);
    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        EXPECT_FALSE(w.btnExcel->isVisible());
        EXPECT_FALSE(w.acExcel->isEnabled());
        EXPECT_TRUE(w.acDelete->isEnabled());
        const WhenShown<QFileDialog> noDialog([](QFileDialog &d) { d.reject(); },
                                              ModalWatch::MayShow);
        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_FALSE(noDialog.shown());
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(false));
}

// Opened to enter a demand at once: the overview shows first, the entry follows, and after it
// the list is read again with the overview still open.
TEST_F(ViewVraagTest, AutoNewOpensTheEntryAfterShowing)
{
    // The entry may open before the overview's own watch acts (while it waits for the overview to
    // become active), so it is watched from the start.
    QSignalSpy reads(&demands(), &Db::ClientDataSet::dataReset);
    qsizetype readsWithEntryOpen = -1;
    bool entryShown = false;
    const WhenShown<TfrmInsertVraag> onEntry([&](TfrmInsertVraag &entry) {
        entryShown = true;
        TfrmViewVraag *overview = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<TfrmViewVraag *>(top))
                overview = w;
        ASSERT_NE(overview, nullptr);
        EXPECT_TRUE(overview->isVisible());
        EXPECT_TRUE(overview->Busy());
        readsWithEntryOpen = reads.count();
        QTest::keyClick(&entry, Qt::Key_F12);
    });
    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        EXPECT_TRUE(w.AutoNew);
        EXPECT_TRUE(QTest::qWaitFor([&] { return entryShown && !w.Busy(); }, 10000));
        EXPECT_GT(reads.count(), readsWithEntryOpen); // the list is read again after the entry
        EXPECT_TRUE(w.isVisible());
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(true));
    EXPECT_TRUE(entryShown);
}

// A main window whose end-buyer command does what the test says.
class EndBuyerMainWindow : public FakeMainWindow
{
public:
    std::function<void()> onCommand;
    void RunEndBuyerCommand(EndBuyerChoice) override
    {
        ++endBuyerCommands;
        if (onCommand)
            onCommand();
    }
};

// F8 (and the header link) run the main window's end-buyer command and never re-read the list
// themselves; a new choice brings the main window's user line; the button "F8 : VERVERSEN"
// re-reads. The status text replaces the caption at its first change.
TEST_F(ViewVraagTest, F8ChoosesTheEndBuyerAndTheButtonRereads)
{
    workFor(m_commissionair, LevelCommissionair);
    chooseEndBuyer(m_commissionair, 4);
    EndBuyerMainWindow main;
    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        EXPECT_EQ(w.windowTitle(), "VRAAG OVERZICHT");
        main.setStatus(QStringLiteral("VOLGENDE MATCH OVER: 5 minuten"));
        EXPECT_EQ(w.windowTitle(), "VOLGENDE MATCH OVER: 5 minuten");
        const QString userLine = w.lblUser->text();
        QSignalSpy reads(&demands(), &Db::ClientDataSet::dataReset);
        QTest::keyClick(&w, Qt::Key_F8);
        EXPECT_EQ(main.endBuyerCommands, 1);
        EXPECT_EQ(reads.count(), 0);
        EXPECT_EQ(w.lblUser->text(), userLine); // no other end buyer

        main.onCommand = [&] {
            chooseEndBuyer(m_commissionair, 5, QStringLiteral("EXPORT HOLLAND BULBS"),
                           QStringLiteral("EHB"));
        };
        ASSERT_NE(w.btnHeaderEndUser, nullptr);
        w.btnHeaderEndUser->click();
        EXPECT_EQ(main.endBuyerCommands, 2);
        EXPECT_TRUE(w.lblUser->text().endsWith(" = EXPORT HOLLAND BULBS, EHB"))
            << w.lblUser->text().toStdString();
        EXPECT_EQ(w.cxGridVraag->dataRowCount(), demandsOnServer(5));

        reads.clear();
        w.btnRefresh->click();
        EXPECT_EQ(reads.count(), 1);
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(false));
}

// The commissionair working for his end buyer "BLOEM & BOL EXPORT", whose demand is priced 1250.
TEST_F(ViewVraagTest, OverviewScreenshot)
{
    Client commissionair;
    logIn(commissionair, QStringLiteral("commissionair2"), 18);
    workFor(commissionair, LevelCommissionair);
    applyNewDemand(demands(), 19);
    serverSql(
        QStringLiteral("UPDATE TBLSUPPLYREQUEST SET srqPrice = 1250, srqPriceSupplier = 1310.5, "
                       "srqFusten = 40, srqInhoud = 250, srqquality = ';1;3;', "
                       "srqLocation = 'HILLEGOM', srqcondition = '1', srqLastDeliveryDate = "
                       "srqrequestdate + 7 WHERE srquserid = 19"));
    commissionair.module->Session().LoggedInUser()->SetUserInitials(QStringLiteral("CHJ"));
    commissionair.module->Session().LoggedInUser()->SetUserName(
        QStringLiteral("COMMISSIEHANDEL JANSEN"));
    chooseEndBuyer(commissionair, 19, QStringLiteral("BLOEM & BOL EXPORT"), QStringLiteral("BBE"));
    FakeMainWindow main;
    const WhenShown<TfrmViewVraag> onWindow([&](TfrmViewVraag &w) {
        w.setWindowState(Qt::WindowNoState);
        w.resize(TfrmStandard::kDesignWidth, TfrmStandard::kDesignHeight);
        saveScreenshot(w, QStringLiteral("demand-overview"));
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewVraag(false));
    workFor(m_buyer, LevelBuyer);
}

} // namespace
