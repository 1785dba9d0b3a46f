#include "tst_makebid_fixture.h"

#include "data/unMoxIni.h"
#include "data/unUser.h"
#include "platform/db/clientdataset.h"
#include "platform/net/paramlist.h"
#include "platform/sys/memorypasswordstore.h"
#include "platform/ui/action.h"
#include "rules/ruletexts.h"
#include "support/modulelogin.h"
#include "support/roundtrip.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

constexpr int Commissionair = 2;

const auto EndBuyerLimit = Rules::EndBuyerLimitExceeded;

} // namespace

// The demo commissionair (id 2) has the end buyers 4 to 7 under the sub numbers 101 to 104.
class MakeBidEndBuyerTest : public MakeBidTest
{
protected:
    static QString settingsPath()
    {
        return Sys::besideExecutable(Sys::executableNameWithExtension(QStringLiteral(".ini")));
    }

    // A settings file that points at the test's server, so that a lasting choice is written.
    static void writeSettings()
    {
        QFile ini(settingsPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SERVER]\r\nipaddress=127.0.0.1\r\n");
    }

    static int rememberedEndBuyer()
    {
        TMoxIni ini;
        ini.SetFileName(settingsPath());
        ini.SetSection(QStringLiteral("Koper"));
        return ini.ReadInteger(QStringLiteral("eindgebruiker"));
    }

    // Runs trigger; the end-buyer dialog that it shows confirms the sub number (none: cancels). The
    // messages shown are confirmed and returned.
    Messages choose(const std::function<void()> &trigger, const char *subNumber)
    {
        Messages shown;
        ModalWatcher watcher([&](QWidget *window) {
            if (auto *box = qobject_cast<TfrmWarningMessage *>(window)) {
                shown << box->memWarning->toPlainText().trimmed();
                box->acOKExecute();
            } else if (auto *dialog = qobject_cast<TfrmEindGebruikers *>(window)) {
                dialog->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                if (!subNumber) {
                    QTest::keyClick(dialog, Qt::Key_F12);
                    return;
                }
                dialog->edSubNr->setFocus();
                QTest::keyClicks(dialog->edSubNr, QString::fromLatin1(subNumber));
                QTest::keyClick(dialog->edSubNr, Qt::Key_Return);
            }
        });
        trigger();
        return shown;
    }

    void pressKey(TfrmMakeBid &w, Qt::Key key, const char *subNumber)
    {
        choose(
            [&] {
                w.activateWindow();
                QTest::keyClick(&w, key);
            },
            subNumber);
    }

    void typeBid(TfrmMakeBid &w, qint64 lot, const char *wanted = "4", const char *price = "15")
    {
        focusLot(w, lot);
        w.edGewenstAantal->setText(QString::fromLatin1(wanted));
        w.edMinimumGewenst->setText(QStringLiteral("1"));
        w.edPrijs->setText(QString::fromLatin1(price));
        w.rzeAdres->setFocus();
    }

    const TUser &selected() { return dm().Session().SelectedEndBuyer(); }
};

TEST_F(MakeBidEndBuyerTest, ABidGoesToTheChosenEndBuyerAndReachesOnlyClientsOfItsPlacer)
{
    startAs("commissionair");
    makeBlock();
    TfrmMakeBid &w = openWindow();
    EXPECT_TRUE(w.btnEndUser->isVisible());
    pressKey(w, Qt::Key_F8, "101");
    ASSERT_EQ(selected().UserID(), 4);
    EXPECT_TRUE(w.lblUser->text().contains(QStringLiteral("TUINCENTRUM GROENRIJK")));
    EXPECT_FALSE(w.TempEndBuyerActive());
    // His own delivery address, from the list of end buyers.
    Db::ClientDataSet &endBuyers = dm().SpOverviewSubNrsByUserID();
    ASSERT_TRUE(LocateKey(&endBuyers, QStringLiteral("snrenduserid"), 4));
    EXPECT_EQ(w.rzeAdres->text(), endBuyers.fieldByName(u"usrdeliveryaddress").asString());

    // Another session of the commissionair, and one of another buyer, follow their bids.
    serverSql("UPDATE TBLUSERS SET usrmultilogin = 1 WHERE usrid = 2");
    const auto follow = [this](TdmXBQClient &module, const char *login, int id) {
        module.SetClientMode(1);
        ASSERT_TRUE(logInModule(module, s_server->port(), QString::fromLatin1(login),
                                QString::fromLatin1(login))
                        .verified);
        Db::ClientDataSet &bids = module.tblBidsFilteredKoper();
        bids.params().paramByName(u"userid").setInteger(id);
        bids.setProviderFilter(QStringLiteral(" bidcommissionair=%1").arg(id));
        bids.open();
    };
    TdmXBQClient same(std::make_unique<Sys::MemoryPasswordStore>());
    TdmXBQClient other(std::make_unique<Sys::MemoryPasswordStore>());
    follow(same, "commissionair", Commissionair);
    follow(other, "koper", 1);
    QSignalSpy atSame(&same.tblBidsFilteredKoper(), &Db::ClientDataSet::afterApplyRow);
    QSignalSpy atOther(&other.tblBidsFilteredKoper(), &Db::ClientDataSet::afterApplyRow);

    typeBid(w, m_block.auction);
    EXPECT_EQ(pressF1(w), Messages{});
    const QList<StoredBid> stored = storedBids(m_block.auction);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].buyer, 4);
    EXPECT_EQ(stored[0].commissionair, Commissionair);
    EXPECT_EQ(stored[0].address, w.rzeAdres->text());

    ASSERT_TRUE(QTest::qWaitFor([&] { return atSame.count() == 1; }, 5000));
    Db::ClientDataSet &arrived = same.tblBidsFilteredKoper();
    ASSERT_TRUE(arrived.locate(QStringLiteral("bidsupplyid"), {m_block.auction}));
    EXPECT_EQ(arrived.fieldByName(u"biduserid").asInteger(), 4);
    ASSERT_TRUE(roundTrip(other.AstaClientSocket1()));
    EXPECT_EQ(atOther.count(), 0);
    serverSql("UPDATE TBLUSERS SET usrmultilogin = 0 WHERE usrid = 2");
}

// The demo's "commissionair2" has the end buyer 20 (sub number 302) with a day limit of 300 euros.
TEST_F(MakeBidEndBuyerTest, AnEndBuyersLimitStopsTheBidAndWithoutEndBuyerThereIsNoCheck)
{
    startAs("commissionair2");
    makeBlock();
    TfrmMakeBid &w = openWindow();
    // Without an end buyer no limit is asked; the server takes no bid for nobody, and says so
    // below the window's line.
    typeBid(w, m_block.auction);
    EXPECT_EQ(pressF1(w), Messages{QStringLiteral("ER IS EEN FOUT OPGETREDEN BIJ HET PLAATSEN VAN "
                                                  "UW BOD\n\nBIDUSERID 0 IS NIET DEZE GEBRUIKER "
                                                  "OF EEN VAN ZIJN EINDKOPERS")});
    EXPECT_TRUE(storedBids(m_block.auction).isEmpty());

    pressKey(w, Qt::Key_F8, "302");
    ASSERT_EQ(selected().UserID(), 20);
    // 10 boxes of 250 at 100 per 1000: 250 euros of the 300.
    typeBid(w, m_block.auction, "10", "100");
    EXPECT_EQ(pressF1(w), Messages{});
    ASSERT_EQ(storedBids(m_block.auction).size(), 1);
    // The bid counts as the server counts it: 60 euros more would pass the limit, 50 reach it.
    typeBid(w, m_block.auctionB, "4", "60");
    EXPECT_EQ(pressF1(w), Messages{QString(EndBuyerLimit).toUpper()});
    EXPECT_TRUE(storedBids(m_block.auctionB).isEmpty());
    EXPECT_EQ(w.edGewenstAantal->text(), "4"); // a refused check keeps what was typed
    typeBid(w, m_block.auctionB, "4", "50");
    EXPECT_EQ(pressF1(w), Messages{});
    ASSERT_EQ(storedBids(m_block.auctionB).size(), 1);
    typeBid(w, m_block.auctionC, "1", "15");
    EXPECT_EQ(pressF1(w), Messages{QString(EndBuyerLimit).toUpper()});
    EXPECT_TRUE(storedBids(m_block.auctionC).isEmpty());
}

TEST_F(MakeBidEndBuyerTest, ATemporaryEndBuyerServesOneBidAndTheStateBeforeComesBackExactly)
{
    const struct
    {
        const char *before; // the lasting choice before F11; nullptr: none
        int beforeID;
    } cases[] = {{nullptr, 0}, {"101", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.beforeID);
        writeSettings();
        startAs("commissionair");
        makeBlock();
        TfrmMakeBid &w = openWindow();
        if (c.before)
            pressKey(w, Qt::Key_F8, c.before);
        const int remembered = rememberedEndBuyer();
        const QString lineBefore = w.lblUser->text();

        pressKey(w, Qt::Key_F11, "103");
        ASSERT_EQ(selected().UserID(), 6);
        EXPECT_TRUE(w.TempEndBuyerActive());
        EXPECT_EQ(w.acTempEndUser->text(), "F11 : HERSTEL ORIGINELE KOPER");
        EXPECT_EQ(w.lblUser->palette().color(QPalette::Window), QColor(255, 255, 0));
        EXPECT_TRUE(w.lblUser->text().contains(QStringLiteral("BLOEMENHANDEL FLORA")));
        EXPECT_EQ(rememberedEndBuyer(),
                  remembered); // never written for a temporary choice

        // A check that ends F1 keeps him; a placed bid is his, and then he goes.
        s_server->command(QStringLiteral("state 2"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dm().GetServerMode() == 2; }, 5000));
        typeBid(w, m_block.auction);
        EXPECT_EQ(pressF1(w).size(), 1);
        EXPECT_TRUE(w.TempEndBuyerActive());
        EXPECT_EQ(selected().UserID(), 6);
        s_server->command(QStringLiteral("state 1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dm().GetServerMode() == 1; }, 5000));
        typeBid(w, m_block.auction);
        EXPECT_EQ(pressF1(w), Messages{});
        ASSERT_EQ(storedBids(m_block.auction).size(), 1);
        EXPECT_EQ(storedBids(m_block.auction)[0].buyer, 6);

        EXPECT_FALSE(w.TempEndBuyerActive());
        EXPECT_EQ(selected().UserID(), c.beforeID);
        EXPECT_EQ(dm().Session().EndBuyerChosen(), c.before != nullptr);
        EXPECT_EQ(w.lblUser->text(), lineBefore);
        EXPECT_EQ(w.acTempEndUser->text(), "F11 : SELECTEER TIJDELIJKE EINDKOPER");
        EXPECT_EQ(rememberedEndBuyer(), remembered);
        m_window.reset();
        m_program.reset();
    }
}

TEST_F(MakeBidEndBuyerTest, TheTemporaryEndBuyerGoesOnCancelF11AndClosingButF8MakesAChoiceLasting)
{
    writeSettings();
    startAs("commissionair");
    makeBlock();
    TfrmMakeBid &w = openWindow();
    pressKey(w, Qt::Key_F8, "101");

    // The same end buyer again: nothing becomes temporary.
    pressKey(w, Qt::Key_F11, "101");
    EXPECT_FALSE(w.TempEndBuyerActive());
    // F11 twice.
    pressKey(w, Qt::Key_F11, "103");
    ASSERT_TRUE(w.TempEndBuyerActive());
    pressKey(w, Qt::Key_F11, nullptr);
    EXPECT_FALSE(w.TempEndBuyerActive());
    EXPECT_EQ(selected().UserID(), 4);

    // A cancelled "al een bod" question restores him too: end buyer 6 bids on a lot, then once more
    // through another temporary choice of him.
    for (const bool second : {false, true}) {
        pressKey(w, Qt::Key_F11, "103");
        ASSERT_EQ(selected().UserID(), 6);
        typeBid(w, m_block.direct, "4", "20"); // at its sale price: no notice
        EXPECT_EQ(pressF1(w, {false}).size(), second ? 1 : 0);
        EXPECT_FALSE(w.TempEndBuyerActive());
        EXPECT_EQ(selected().UserID(), 4);
    }
    EXPECT_EQ(storedBids(m_block.direct).size(), 1);

    // F11 then F8: the third choice is lasting and stays after the window closed.
    pressKey(w, Qt::Key_F11, "103");
    pressKey(w, Qt::Key_F8, "102");
    EXPECT_FALSE(w.TempEndBuyerActive());
    EXPECT_EQ(rememberedEndBuyer(), 5);
    m_window.reset();
    EXPECT_EQ(selected().UserID(), 5);

    // Closing the window ends a temporary choice.
    TfrmMakeBid &again = openWindow();
    pressKey(again, Qt::Key_F11, "103");
    ASSERT_EQ(selected().UserID(), 6);
    m_window.reset();
    EXPECT_EQ(selected().UserID(), 5);
    EXPECT_EQ(rememberedEndBuyer(), 5);
}
