#pragma once

#include "e2e/start/tst_start_fixture.h"

#include "app/unEindGebruikers.h"
#include "bidding/unMakebid.h"
#include "data/unDataSetRoutines.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/datafieldedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QTreeView>

// The bid entry in the started program against the real appserver with 300 demo lots. Eight open
// lots of today's catalogue are made one block with a lot of each kind; the window is opened on
// them as the catalogue opens it.
class MakeBidTest : public StartTest
{
protected:
    // The lots of the block, by what they are.
    struct Block
    {
        qint64 auctionWithPrice = 0; // sale price 12.50
        qint64 auction = 0;          // no sale price; 10 boxes of 250, the last holding 100
        qint64 direct = 0;           // sale price 20.00
        qint64 bidRequested = 0;     // direct, no sale price
        qint64 select = 0;           // Select, sale price 30.00
        qint64 lotMinimum = 0;       // auction, no sale price, a lot minimum of 10
        qint64 auctionB = 0;         // two more auction lots without a sale price
        qint64 auctionC = 0;
    };

    // A bid as the server stores it.
    struct StoredBid
    {
        qint64 supply = 0;
        qint64 buyer = 0;
        qint64 amount = 0;
        double price = 0;
        qint64 minimum = 0;
        qint64 commissionair = 0;
        bool sent = true;
        qint64 active = 0;
        bool ifif = true;
        QString address;
        QString telNumber;
        friend bool operator==(const StoredBid &, const StoredBid &) = default;
    };

    // What F1 showed: each message box's text, in order.
    using Messages = QStringList;

    static void SetUpTestSuite()
    {
        s_demo = std::make_unique<DemoServer>(300);
        s_server = &s_demo->process();
        s_server->command(QStringLiteral("state 1"));
        newsletterOff();
    }

    void TearDown() override
    {
        m_window.reset();
        s_server->command(QStringLiteral("state 1"));
        StartTest::TearDown();
    }

    void startAs(const char *login)
    {
        const QString name = QString::fromLatin1(login);
        start({QStringLiteral("user=") + name, QStringLiteral("pass=") + name});
        ASSERT_NE(m_program->DataModule().Session().LoggedInUser(), nullptr) << login;
    }

    TfrmMain &main() { return m_program->MainForm(); }
    TdmXBQClient &dm() { return m_program->DataModule(); }
    Db::ClientDataSet &lots() { return dm().tblSupplyFilteredKoper(); }

    // Makes eight open lots of today's catalogue one block and reads the lots again.
    void makeBlock()
    {
        QList<qint64> open;
        Db::ClientDataSet &ds = lots();
        for (ds.first(); !ds.eof() && open.size() < 8; ds.next()) {
            if (ds.fieldByName(u"splsendtoxbq").asBoolean() &&
                ds.fieldByName(u"splstatus").asInteger() == 1 &&
                ds.fieldByName(u"splselldate").asDateTime().wholeDays() ==
                    dm().CatalogDate().wholeDays())
                open << ds.fieldByName(u"splid").asInteger();
        }
        ASSERT_EQ(open.size(), 8);
        m_block = {open[0], open[1], open[2], open[3], open[4], open[5], open[6], open[7]};
        const QString key =
            QStringLiteral("splsex = (SELECT splsex FROM TBLSUPPLY WHERE splid = %1), "
                           "spldivision = (SELECT spldivision FROM TBLSUPPLY WHERE splid = "
                           "%1), "
                           "splcultivar = (SELECT splcultivar FROM TBLSUPPLY WHERE splid = "
                           "%1), "
                           "splcondition = (SELECT splcondition FROM TBLSUPPLY WHERE splid = "
                           "%1), "
                           "splsize = (SELECT splsize FROM TBLSUPPLY WHERE splid = %1)")
                .arg(open[0]);
        const auto set = [&](qint64 lot, const QString &values) {
            // The lot's own values last: of two assignments to a column the last one counts.
            serverSql(QStringLiteral("UPDATE TBLSUPPLY SET %1, splboxes = 10, "
                                     "splboxcontent = 250, spltotalamount = 2500, splRest = 0, "
                                     "splminamount = 0, splemballage = '1', %2 WHERE splid = %3")
                          .arg(key, values)
                          .arg(lot)
                          .toUtf8()
                          .constData());
        };
        set(m_block.auctionWithPrice, QStringLiteral("splauction = 1, splsaleprice = 12.5, "
                                                     "splIsSelect = 0"));
        set(m_block.auction, QStringLiteral("splauction = 1, splsaleprice = 0, splIsSelect = 0"));
        serverSql(QStringLiteral("UPDATE TBLSUPPLY SET splRest = 100, spltotalamount = 2350 "
                                 "WHERE splid = %1")
                      .arg(m_block.auction)
                      .toUtf8()
                      .constData());
        set(m_block.direct, QStringLiteral("splauction = 0, splsaleprice = 20, splIsSelect = 0"));
        set(m_block.bidRequested,
            QStringLiteral("splauction = 0, splsaleprice = 0, splIsSelect = NULL"));
        set(m_block.select, QStringLiteral("splauction = 0, splsaleprice = 30, splIsSelect = 1"));
        set(m_block.lotMinimum, QStringLiteral("splauction = 1, splsaleprice = 0, "
                                               "splIsSelect = 0, splminamount = 10"));
        for (qint64 lot : {m_block.auctionB, m_block.auctionC})
            set(lot, QStringLiteral("splauction = 1, splsaleprice = 0, splIsSelect = 0"));
        // The suite shares its server: bids of an earlier test on these lots go.
        QStringList ids;
        for (qint64 lot : open)
            ids << QString::number(lot);
        serverSql(QStringLiteral("DELETE FROM TBLBIDS WHERE bidsupplyid IN (%1)")
                      .arg(ids.join(u','))
                      .toUtf8()
                      .constData());
        ASSERT_TRUE(RefreshDataSet(&dm().tblBidsFilteredKoper()));
        ASSERT_TRUE(RefreshDataSet(&lots()));
        ASSERT_TRUE(LocateKey(&lots(), QStringLiteral("splid"), m_block.auction));
    }

    // The window as OpenMakeBid prepares it, shown without a modal loop of its own.
    TfrmMakeBid &openWindow(int kind = 1)
    {
        m_window = std::make_unique<TfrmMakeBid>();
        TfrmMakeBid &w = *m_window;
        w.SetFitToScreen(false);
        w.SetCatalogueKind(kind);
        const bool commissionair = dm().Session().LoggedInUser()->UserLevel() == 2;
        w.btnEndUser->setVisible(commissionair);
        w.btnTempEndUser->setVisible(commissionair);
        w.InitMakeBid();
        w.cbKWL->setChecked(true);
        w.cbBiedPercentage->setChecked(true);
        w.cbGevraagd->setChecked(true);
        w.resize(1024, 768);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    void focusLot(TfrmMakeBid &w, qint64 lot)
    {
        ASSERT_TRUE(LocateKey(&lots(), QStringLiteral("splid"), lot));
        QCoreApplication::processEvents();
        ASSERT_EQ(w.cxGridSupply->value(w.cxGridSupply->focusedSourceRow(), QStringLiteral("splid"))
                      .toLongLong(),
                  lot);
    }

    // Presses F1 in the window; the message boxes are answered in turn (true: OK), OK after the
    // answers run out.
    Messages pressF1(TfrmMakeBid &w, QList<bool> answers = {})
    {
        Messages shown;
        ModalWatcher watcher([&](QWidget *window) {
            if (auto *box = qobject_cast<TfrmWarningMessage *>(window)) {
                shown << box->memWarning->toPlainText().trimmed();
                const bool ok = answers.isEmpty() || answers.takeFirst();
                ok ? box->acOKExecute() : box->acCancelExecute();
            }
        });
        w.activateWindow();
        QTest::keyClick(&w, Qt::Key_F1);
        return shown;
    }

    // The message box's text of a message.
    static QString boxText(const char *text) { return QString::fromUtf8(text).toUpper(); }

    // The bids the server holds on a lot, in the order placed.
    QList<StoredBid> storedBids(qint64 lot)
    {
        QList<StoredBid> bids;
        sqlite3 *db = nullptr;
        sqlite3_open(s_server->databaseFile().toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *st = nullptr;
        const QByteArray sql =
            "SELECT bidsupplyid, biduserid, bidamount, bidprice, bidminamount, "
            "bidcommissionair, "
            "bidsendtoxbq, bidactive, bidifif, IFNULL(biddeliveryaddress, ''), "
            "IFNULL(biddeliverytelnumber, '') FROM TBLBIDS WHERE bidsupplyid = " +
            QByteArray::number(lot) + " ORDER BY bidid";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto text = [st](int c) {
                    return QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
                };
                bids.append({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                             sqlite3_column_int64(st, 2), sqlite3_column_double(st, 3),
                             sqlite3_column_int64(st, 4), sqlite3_column_int64(st, 5),
                             sqlite3_column_int64(st, 6) != 0, sqlite3_column_int64(st, 7),
                             sqlite3_column_int64(st, 8) != 0, text(9), text(10)});
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return bids;
    }

    static QString sep() { return QLocale().decimalPoint(); }

    Block m_block;
    std::unique_ptr<TfrmMakeBid> m_window;
};
