// The bids overview against a server that refuses: the window's line with the server's reason,
// and a change of another client of the buyer that is never overwritten unseen.

#include "tst_viewbids_steps.h"

#include "common/unInputBoxFloat.h"
#include "platform/ui/action.h"
#include "platform/ui/datanumberedit.h"
#include "rules/ruletexts.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// A price the server refuses: the message, nothing stored, no record, and the next command works.
TEST_F(ViewBidsTest, ARefusedPriceShowsTheMessageAndLaterCommandsWork)
{
    Db::ClientDataSet &bids = m_first.bids();
    const int sentId = findBid(bids, true);
    const int unsentId = findBid(bids, false);
    ASSERT_NE(sentId, 0);
    ASSERT_NE(unsentId, 0);
    const QString price =
        serverValue(QStringLiteral("SELECT bidprice FROM TBLBIDS WHERE bidid = %1").arg(sentId));
    const QString records = serverLog(sentId);
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, sentId);
        QString message;
        const WhenShown<TfrmInputBoxFloat> onBox([&](TfrmInputBoxFloat &box) {
            box.jveInput->setText(QStringLiteral("2000000"));
            QTest::keyClick(&box, Qt::Key_F2);
        });
        {
            const auto refusal = answer(&message);
            window.WIJZIGBIEDPRIJS1Click();
        }
        EXPECT_EQ(message, refusalText("Probleem bij het registreren van uw bieding",
                                       QLatin1String("Waarde 2e+06 voor bidprice geweigerd: een "
                                                     "prijs is 0 tot 1000000 per 1000")));
        EXPECT_EQ(serverValue(
                      QStringLiteral("SELECT bidprice FROM TBLBIDS WHERE bidid = %1").arg(sentId)),
                  price);
        EXPECT_EQ(serverLog(sentId), records);
        EXPECT_FALSE(m_first.bids().hasPendingUpdates());

        focusBid(window, unsentId);
        QTest::keyClick(&window, Qt::Key_F2);
        EXPECT_EQ(
            serverInt(
                QStringLiteral("SELECT bidsendtoxbq FROM TBLBIDS WHERE bidid = %1").arg(unsentId)),
            1);
    });
}

// Every refusal of a change of a bid shows the window's own line and below it the server's reason
// (each case with the server set up to refuse, and set back after it): the phase closed, the
// buyer's day limit, a lot sold out; for a save, a send and a delete. Nothing is stored, no record
// written, nothing left pending.
TEST_F(ViewBidsTest, ARefusalShowsTheServersReasonBelowTheWindowsLine)
{
    const char *registerLine = "Probleem bij het registreren van uw bieding";
    const char *deleteLine = "Probleem bij het wissen van uw bieding";
    struct Case
    {
        const char *name;
        Qt::Key key;
        const char *refuse; // SQL or a console command (":state 2") on the server; %1: the lot
        const char *restore;
        const char *line;
        QLatin1String reason;
    };
    const Case cases[] = {
        {"save while the phase is closed", Qt::Key_F1, ":state 2", ":state 1", registerLine,
         Rules::PhaseNotActive},
        {"send while the phase is closed", Qt::Key_F2, ":state 2", ":state 1", registerLine,
         Rules::PhaseNotActive},
        {"delete while the phase is closed", Qt::Key_F6, ":state 2", ":state 1", deleteLine,
         Rules::PhaseNotActive},
        {"save past the day limit", Qt::Key_F1,
         "UPDATE TBLUSERS SET usrdaylimit = 1 WHERE usrid = 1",
         "UPDATE TBLUSERS SET usrdaylimit = 250000 WHERE usrid = 1", registerLine,
         Rules::OwnLimitExceeded},
        {"save on a lot sold out", Qt::Key_F1,
         "UPDATE TBLSUPPLY SET spltotalamount = -spltotalamount WHERE splid = %1",
         "UPDATE TBLSUPPLY SET spltotalamount = -spltotalamount WHERE splid = %1", registerLine,
         Rules::LotProblem},
    };
    Db::ClientDataSet &bids = m_first.bids();
    // An unsent bid on an auction lot without a sale price, whose changes the server takes.
    int bidId = 0;
    for (int r = 0; r < bids.recordCount() && bidId == 0; ++r) {
        bids.setRecNo(r);
        if (!bids.fieldByName(u"bidsendtoxbq").asBoolean() &&
            bids.fieldByName(u"splauction").asBoolean() &&
            bids.fieldByName(u"splsaleprice").asFloat() == 0 &&
            bids.fieldByName(u"bidamount").asInteger() > 1 &&
            serverTakesChanges(bids.fieldByName(u"bidid").asInteger()))
            bidId = int(bids.fieldByName(u"bidid").asInteger());
    }
    ASSERT_NE(bidId, 0);
    const QString stored = QStringLiteral("SELECT bidamount || ' ' || bidprice || ' ' || "
                                          "bidsendtoxbq FROM TBLBIDS WHERE bidid = %1")
                               .arg(bidId);
    withViewBids(-1, [&](TfrmViewBids &window) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            focusBid(window, bidId);
            const QString lot = bids.fieldByName(u"bidsupplyid").asString();
            const auto onServer = [&](const char *step) {
                const QString text = QString::fromLatin1(step).arg(lot);
                if (text.startsWith(QLatin1Char(':')))
                    s_server->command(text.mid(1));
                else
                    serverSql(text);
            };
            const QString before = serverValue(stored);
            const QString records = serverLog(bidId);
            // A change that adds to the buyer's amount: one box more.
            const int amount = int(bids.fieldByName(u"bidamount").asInteger());
            window.rzGewenstAantal->setFocus();
            window.rzGewenstAantal->selectAll();
            QTest::keyClicks(window.rzGewenstAantal, QString::number(amount + 1));
            window.rzMinimumAantal->setFocus();
            onServer(c.refuse);
            QStringList shown;
            {
                const ModalWatcher boxes([&](QWidget *w) {
                    if (auto *box = qobject_cast<TfrmWarningMessage *>(w)) {
                        shown << box->memWarning->toPlainText().trimmed();
                        QTest::keyClick(box, Qt::Key_F2);
                    }
                });
                QTest::keyClick(&window, c.key);
                QCoreApplication::processEvents();
            }
            onServer(c.restore);
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.constLast(), refusalText(c.line, c.reason));
            EXPECT_EQ(serverValue(stored), before);
            EXPECT_EQ(serverLog(bidId), records);
            EXPECT_FALSE(bids.hasPendingUpdates());
        }
    });
}

// Two clients of the buyer on one bid. While the first is not typing, the second's change shows
// in it at once. While the first has typed into the bid, the second's change waits: the first
// keeps showing the bid as it read it, and its save is refused with the server's "changed
// meanwhile"; nothing of the second's change is overwritten, no record is written, and the list is
// read again on the same bid, which then shows the second's change. A delete from a typed edit is
// refused the same way.
TEST_F(ViewBidsTest, AChangeFromAnotherClientIsNeverOverwrittenUnseen)
{
    const int bidId = findBid(m_first.bids(), false);
    ASSERT_NE(bidId, 0);
    const QString storedPrice =
        QStringLiteral("SELECT bidprice FROM TBLBIDS WHERE bidid = %1").arg(bidId);
    Db::ClientDataSet &other = m_second.bids();
    const auto changeInSecond = [&](double price) {
        ASSERT_TRUE(other.locate(QStringLiteral("bidid"), {bidId}));
        other.edit();
        other.fieldByName(u"bidprice").setFloat(price);
        other.post();
        ASSERT_TRUE(m_second.module->ApplyUpdates(&other));
        settle(m_first);
    };
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, bidId);
        Db::ClientDataSet &bids = m_first.bids();
        const double price = std::floor(bids.fieldByName(u"bidprice").asFloat());

        changeInSecond(price + 1);
        EXPECT_EQ(bids.state(), Db::DataSetState::Edit);
        EXPECT_EQ(window.dbPrice->value(), price + 1);

        // Typed: the second's change waits.
        window.dbPrice->setFocus();
        window.dbPrice->selectAll();
        QTest::keyClicks(window.dbPrice, QString::number(price + 5));
        window.rzGewenstAantal->setFocus();
        const QString records = serverLog(bidId);
        changeInSecond(price + 2);
        EXPECT_EQ(window.dbPrice->value(), price + 5);
        EXPECT_EQ(bids.state(), Db::DataSetState::Edit);
        QString text;
        {
            const auto box = answer(&text);
            QTest::keyClick(&window, Qt::Key_F1);
        }
        EXPECT_EQ(text, shownText(QString(Rules::BidChangedMeanwhile)));
        EXPECT_EQ(serverValue(storedPrice).toDouble(), price + 2);
        EXPECT_EQ(serverLog(bidId), records);
        EXPECT_FALSE(bids.hasPendingUpdates());
        EXPECT_EQ(bids.fieldByName(u"bidid").asInteger(), bidId);
        EXPECT_EQ(bids.fieldByName(u"bidprice").asFloat(), price + 2);
        EXPECT_EQ(window.dbPrice->value(), price + 2);
        EXPECT_EQ(bids.state(), Db::DataSetState::Edit); // open for typing again

        // Typed again, the second changes it again, and the first deletes it.
        focusBid(window, bidId);
        window.dbPrice->setFocus();
        window.dbPrice->selectAll();
        QTest::keyClicks(window.dbPrice, QString::number(price + 6));
        window.rzGewenstAantal->setFocus();
        changeInSecond(price + 3);
        QStringList shown;
        {
            const ModalWatcher boxes([&](QWidget *w) {
                if (auto *box = qobject_cast<TfrmWarningMessage *>(w)) {
                    shown << box->memWarning->toPlainText().trimmed();
                    QTest::keyClick(box, Qt::Key_F2);
                }
            });
            QTest::keyClick(&window, Qt::Key_F6);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1], shownText(QString(Rules::BidChangedMeanwhile)));
        EXPECT_EQ(serverValue(storedPrice).toDouble(), price + 3);
        EXPECT_EQ(bids.fieldByName(u"bidid").asInteger(), bidId);
        EXPECT_EQ(serverLog(bidId), records);
    });
}

} // namespace
