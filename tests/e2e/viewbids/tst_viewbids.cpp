#include "tst_viewbids_steps.h"

#include "bidding/unViewBids.h"
#include "common/unInputBox.h"
#include "common/unInputBoxFloat.h"
#include "common/unWarningMessage.h"
#include "lots/bidraise.h"
#include "platform/ui/action.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datanumberedit.h"
#include "rules/ruletexts.h"
#include "support/modalwindow.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <cmath>

namespace {

// F1 stores the typed amount, minimum and price at once, with its server-log record; another
// client of the buyer receives the changed bid.
TEST_F(ViewBidsTest, SaveStoresTheEditedBidAtOnce)
{
    const int bidId = findBid(m_first.bids(), false);
    ASSERT_NE(bidId, 0);
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, bidId);
        ASSERT_EQ(m_first.bids().state(), Db::DataSetState::Edit);
        ASSERT_TRUE(window.rzGewenstAantal->isEnabled());
        const int boxes = int(m_first.bids().fieldByName(u"splboxes").asInteger());
        const int wanted = std::max(1, boxes - 1);
        window.rzGewenstAantal->setFocus();
        window.rzGewenstAantal->selectAll();
        QTest::keyClicks(window.rzGewenstAantal, QString::number(wanted));
        window.rzMinimumAantal->setFocus(); // leaving the box
        QTest::keyClick(&window, Qt::Key_F1);
        EXPECT_EQ(
            serverInt(QStringLiteral("SELECT bidamount FROM TBLBIDS WHERE bidid = %1").arg(bidId)),
            wanted);
        EXPECT_TRUE(serverLog(bidId).contains(
            QStringLiteral("bieding gewijzigd: Nr=%1 Aantal=%2 ").arg(bidId).arg(wanted)));
        EXPECT_FALSE(m_first.bids().hasPendingUpdates());
        Db::ClientDataSet &other = m_second.bids();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return other.locate(QStringLiteral("bidid"), {bidId}) &&
                       other.fieldByName(u"bidamount").asInteger() == wanted;
            },
            5000));
    });
}

// F2 makes the focused bid definitive on the server, with its record; F2 and F6 on a definitive
// bid refuse; F1 on it does nothing.
TEST_F(ViewBidsTest, SendMakesTheFocusedBidDefinitiveAndRefusesItTwice)
{
    const int bidId = findBid(m_first.bids(), false);
    ASSERT_NE(bidId, 0);
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, bidId);
        QTest::keyClick(&window, Qt::Key_F2);
        EXPECT_EQ(
            serverInt(
                QStringLiteral("SELECT bidsendtoxbq FROM TBLBIDS WHERE bidid = %1").arg(bidId)),
            1);
        EXPECT_TRUE(serverLog(bidId).contains(
            QStringLiteral("bieding definitief: Nr=%1 Xbq=True").arg(bidId)));
        const QString records = serverLog(bidId);
        for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F6}) {
            QString text;
            const auto box = answer(&text);
            window.acActiefRegel->setEnabled(true); // as the design leaves it until the focus moves
            window.acVerwijder->setEnabled(true);
            QTest::keyClick(&window, key);
            EXPECT_EQ(text, shownText(QString(Rules::AlreadySent)));
        }
        window.acSave->setEnabled(true);
        QTest::keyClick(&window, Qt::Key_F1);
        EXPECT_EQ(serverLog(bidId), records);
        Db::ClientDataSet &other = m_second.bids();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return other.locate(QStringLiteral("bidid"), {bidId}) &&
                       other.fieldByName(u"bidsendtoxbq").asBoolean();
            },
            5000));
    });
}

// F3 makes every listed unsent bid definitive with one record each; under the either-or filter
// only the bids that it shows.
TEST_F(ViewBidsTest, SendAllTreatsTheListedBidsOnly)
{
    Db::ClientDataSet &bids = m_first.bids();
    const int bidId = findBid(bids, false);
    ASSERT_NE(bidId, 0);
    ASSERT_TRUE(bids.locate(QStringLiteral("bidid"), {bidId}));
    const int lot = int(bids.fieldByName(u"splid").asInteger());
    withViewBids(-1, [&](TfrmViewBids &window) {
        window.SetIfIfFilter(lot);
        EXPECT_TRUE(window.pnlIfIfFilter->isVisibleTo(&window));
        QTest::keyClick(&window, Qt::Key_F3);
        EXPECT_EQ(
            serverInt(
                QStringLiteral("SELECT bidsendtoxbq FROM TBLBIDS WHERE bidid = %1").arg(bidId)),
            1);
        // The unsent bids on other lots stay unsent.
        EXPECT_GT(serverInt(QStringLiteral("SELECT COUNT(*) FROM TBLBIDS WHERE bidcommissionair = "
                                           "1 AND bidactive = 1 AND bidsendtoxbq = 0 AND "
                                           "bidsupplyid <> %1")
                                .arg(lot)),
                  0);
        window.imCloseClick();
        EXPECT_FALSE(window.pnlIfIfFilter->isVisibleTo(&window));
        QTest::keyClick(&window, Qt::Key_F3);
    });
    QStringList listed;
    for (int r = 0; r < bids.recordCount(); ++r) {
        bids.setRecNo(r);
        listed << bids.fieldByName(u"bidid").asString();
    }
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(serverInt(QStringLiteral("SELECT COUNT(*) FROM TBLBIDS WHERE bidsendtoxbq = 0 AND "
                                       "bidid IN (%1)")
                            .arg(listed.join(QLatin1Char(',')))),
              0);
    EXPECT_TRUE(serverLog(bidId).contains(QStringLiteral("bieding definitief: Nr=%1").arg(bidId)));
}

// F6 deletes the focused unsent bid after the question, with its record; answered with Esc
// nothing goes. The bid is not the list's first, so that deleting another row shows.
TEST_F(ViewBidsTest, DeleteRemovesTheBidAfterTheQuestion)
{
    Db::ClientDataSet &bids = m_first.bids();
    int bidId = 0;
    for (int r = 1; r < bids.recordCount(); ++r) {
        bids.setRecNo(r);
        if (!bids.fieldByName(u"bidsendtoxbq").asBoolean() &&
            bids.fieldByName(u"bidactive").asInteger() == 1)
            bidId = int(bids.fieldByName(u"bidid").asInteger());
    }
    ASSERT_NE(bidId, 0);
    const int buyersBids =
        serverInt(QStringLiteral("SELECT COUNT(*) FROM TBLBIDS WHERE bidcommissionair = 1"));
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, bidId);
        const int lot = int(m_first.bids().fieldByName(u"bidsupplyid").asInteger());
        QString question;
        {
            const auto box = answer(&question, Qt::Key_Escape);
            QTest::keyClick(&window, Qt::Key_F6);
        }
        EXPECT_EQ(question, QStringLiteral("BOD OP PARTIJ %1 VERWIJDEREN?").arg(lot));
        EXPECT_EQ(
            serverInt(QStringLiteral("SELECT COUNT(*) FROM TBLBIDS WHERE bidid = %1").arg(bidId)),
            1);
        {
            const auto box = answer(&question);
            QTest::keyClick(&window, Qt::Key_F6);
        }
        EXPECT_EQ(
            serverInt(QStringLiteral("SELECT COUNT(*) FROM TBLBIDS WHERE bidid = %1").arg(bidId)),
            0);
        EXPECT_EQ(
            serverInt(QStringLiteral("SELECT COUNT(*) FROM TBLBIDS WHERE bidcommissionair = 1")),
            buyersBids - 1);
        EXPECT_TRUE(
            serverLog(bidId).contains(QStringLiteral("bieding verwijderd: Nr=%1").arg(bidId)));
        Db::ClientDataSet &other = m_second.bids();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !other.locate(QStringLiteral("bidid"), {bidId}); }, 5000));
    });
}

// A raise of a definitive bid is stored with its record; a raise of an unsent bid without one; a
// new price of the user's own goes through the number box, which refuses a lower price for a
// definitive bid.
TEST_F(ViewBidsTest, RaisesAndNewPricesAreStored)
{
    Db::ClientDataSet &bids = m_first.bids();
    const int sentId = findBid(bids, true);
    const int unsentId = findBid(bids, false);
    ASSERT_NE(sentId, 0);
    ASSERT_NE(unsentId, 0);
    const auto priceOf = [](int id) {
        return serverValue(QStringLiteral("SELECT bidprice FROM TBLBIDS WHERE bidid = %1").arg(id))
            .toDouble();
    };
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, sentId);
        const double before = priceOf(sentId);
        const std::int64_t cents = *PriceCents(before);
        window.N51Click(10);
        EXPECT_NEAR(priceOf(sentId), double(cents + cents * 10 / 100) / 100.0, 1e-9);
        EXPECT_TRUE(serverLog(sentId).contains(
            QStringLiteral("bieding gewijzigd: Nr=%1 Nieuwe Prijs = ").arg(sentId)));
        Db::ClientDataSet &other = m_second.bids();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return other.locate(QStringLiteral("bidid"), {sentId}) &&
                       std::abs(other.fieldByName(u"bidprice").asFloat() - priceOf(sentId)) < 1e-9;
            },
            5000));

        focusBid(window, unsentId);
        const QString unsentRecords = serverLog(unsentId);
        const double unsentBefore = priceOf(unsentId);
        window.N51Click(100);
        EXPECT_NEAR(priceOf(unsentId), double(*PriceCents(unsentBefore) * 2) / 100.0, 1e-9);
        EXPECT_EQ(serverLog(unsentId), unsentRecords);

        // Lower than the definitive price: the box's own message, then a higher one goes.
        focusBid(window, sentId);
        const double current = priceOf(sentId);
        QString message;
        const WhenShown<TfrmInputBoxFloat> onBox([&](TfrmInputBoxFloat &box) {
            EXPECT_DOUBLE_EQ(box.minimum(), RoundTo2Decimals(current));
            box.jveInput->setText(QLocale().toString(current - 1, 'f', 2));
            {
                const auto refusal = answer(&message);
                QTest::keyClick(&box, Qt::Key_F2);
            }
            box.jveInput->setText(QLocale().toString(current + 5, 'f', 2));
            QTest::keyClick(&box, Qt::Key_F2);
        });
        window.WIJZIGBIEDPRIJS1Click();
        EXPECT_FALSE(message.isEmpty());
        EXPECT_NEAR(priceOf(sentId), RoundTo2Decimals(current + 5), 1e-9);
    });
}

// Alt+O links the focused bid to a lot, the grid menu's item unlinks it; another client of the
// buyer sees either at its next reload of the bids.
TEST_F(ViewBidsTest, EitherOrBidsAreLinkedAndUnlinked)
{
    Db::ClientDataSet &bids = m_first.bids();
    const int bidId = findBid(bids, true);
    ASSERT_NE(bidId, 0);
    const int otherLot = serverInt(
        QStringLiteral("SELECT MIN(splid) FROM TBLSUPPLY WHERE splid <> (SELECT bidsupplyid FROM "
                       "TBLBIDS WHERE bidid = %1)")
            .arg(bidId));
    const auto groupOf = [&] {
        return serverInt(
            QStringLiteral("SELECT IFNULL(bidififGroup, 0) FROM TBLBIDS WHERE bidid = %1")
                .arg(bidId));
    };
    const auto groupSeenByOther = [&] {
        Db::ClientDataSet &other = m_second.bids();
        other.refresh();
        return other.locate(QStringLiteral("bidid"), {bidId})
                   ? int(other.fieldByName(u"bidififGroup").asInteger())
                   : -1;
    };
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, bidId);
        QString warning;
        {
            const WhenShown<TfrmInputBox> onBox([](TfrmInputBox &box) {
                box.edInput->setText(QStringLiteral("abc"));
                QTest::keyClick(&box, Qt::Key_F2);
            });
            const auto refusal = answer(&warning);
            QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
        }
        EXPECT_EQ(warning, "GEEN GELDIG PARTIJ NR INGEGEVEN!");
        // A link the server refuses says why below the window's line.
        {
            const WhenShown<TfrmInputBox> onBox([](TfrmInputBox &box) {
                box.edInput->setText(QStringLiteral("99999999"));
                QTest::keyClick(&box, Qt::Key_F2);
            });
            const auto refusal = answer(&warning);
            QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
        }
        EXPECT_EQ(warning, refusalText("FOUT BIJ AANMAKEN OF-OF BOD!",
                                       QLatin1String("Partij 99999999 bestaat niet")));
        EXPECT_EQ(groupOf(), 0);
        {
            const WhenShown<TfrmInputBox> onBox([&](TfrmInputBox &box) {
                box.edInput->setText(QString::number(otherLot));
                QTest::keyClick(&box, Qt::Key_F2);
            });
            QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
        }
        EXPECT_EQ(groupOf(), otherLot);
        EXPECT_EQ(groupSeenByOther(), otherLot);
        // The other lot's either-or filter lists the bids linked to it beside the lot's own.
        window.SetIfIfFilter(otherLot);
        EXPECT_EQ(window.pnlIfIfFilter->caption(),
                  QStringLiteral("OF-OF Filter - Partij %1").arg(otherLot));
        bool linkedListed = false;
        for (int r = 0; r < bids.recordCount(); ++r) {
            bids.setRecNo(r);
            EXPECT_TRUE(bids.fieldByName(u"splid").asInteger() == otherLot ||
                        bids.fieldByName(u"bidififGroup").asInteger() == otherLot);
            linkedListed = linkedListed || bids.fieldByName(u"bidid").asInteger() == bidId;
        }
        EXPECT_TRUE(linkedListed) << "the bid linked to the lot is not listed";
        window.SetIfIfFilter(-1);
        focusBid(window, bidId);
        const int column = window.cxGridBids->columnByField(QStringLiteral("bidififGroup"));
        EXPECT_EQ(window.cxGridBids->displayText(window.cxGridBids->focusedSourceRow(), column),
                  QString::number(otherLot));
        window.popRefreshPopup();
        EXPECT_TRUE(window.OFOFBODVERWIJDEREN1->isEnabled());
        window.OFOFBODVERWIJDEREN1->trigger();
        EXPECT_EQ(groupOf(), 0);
        EXPECT_EQ(groupSeenByOther(), 0);
        window.popRefreshPopup();
        EXPECT_FALSE(window.OFOFBODVERWIJDEREN1->isEnabled());
        EXPECT_EQ(window.cxGridBids->displayText(window.cxGridBids->focusedSourceRow(), column),
                  "");
    });
}

// What was typed into a bid and not stored goes when the window closes: the next apply of the bids
// does not send it.
TEST_F(ViewBidsTest, ClosingDropsWhatWasTypedAndNotStored)
{
    Db::ClientDataSet &bids = m_first.bids();
    const int bidId = findBid(bids, false);
    ASSERT_NE(bidId, 0);
    const QString amountOnServer =
        QStringLiteral("SELECT bidamount FROM TBLBIDS WHERE bidid = %1").arg(bidId);
    const int stored = serverInt(amountOnServer);
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, bidId);
        const int boxes = int(bids.fieldByName(u"splboxes").asInteger());
        const int typed = stored == boxes ? boxes - 1 : boxes;
        ASSERT_GE(typed, 1);
        window.rzGewenstAantal->setFocus();
        window.rzGewenstAantal->selectAll();
        QTest::keyClicks(window.rzGewenstAantal, QString::number(typed));
        window.rzMinimumAantal->setFocus(); // leaving the box
        ASSERT_EQ(bids.fieldByName(u"bidamount").asInteger(), typed);
    });
    EXPECT_FALSE(bids.hasPendingUpdates());
    EXPECT_TRUE(m_first.module->ApplyUpdates(&bids));
    EXPECT_EQ(serverInt(amountOnServer), stored);
}

// Opening focuses a bid on the given lot, or the first bid; it writes INITIATE twice and NORMAL
// once to the local log; F8 does nothing; closing leaves the either-or filter off.
TEST_F(ViewBidsTest, OpeningFocusesTheLotsBidAndClosingClearsTheFilter)
{
    Db::ClientDataSet &bids = m_first.bids();
    bids.setRecNo(bids.recordCount() - 1);
    const int lot = int(bids.fieldByName(u"splid").asInteger());
    const QDir logs(QDir(Sys::applicationFolder()).filePath(QStringLiteral("LOGGING")));
    const int before = int(logs.entryList(QDir::Files).size());
    withViewBids(lot, [&](TfrmViewBids &window) {
        EXPECT_EQ(m_first.bids().fieldByName(u"splid").asInteger(), lot);
        EXPECT_EQ(window.ProgramState, TfrmViewBids::StateNormal);
        // The bid focused at opening is one the user focused: an unsent one takes typing.
        EXPECT_EQ(m_first.bids().state(), m_first.bids().fieldByName(u"bidsendtoxbq").asBoolean()
                                              ? Db::DataSetState::Browse
                                              : Db::DataSetState::Edit);
        EXPECT_EQ(int(logs.entryList(QDir::Files).size()) - before, 3);
        QTest::keyClick(&window, Qt::Key_F8);
        EXPECT_TRUE(window.isVisible());
        window.SetIfIfFilter(lot);
        EXPECT_TRUE(m_first.bids().isFiltered());
    });
    EXPECT_FALSE(bids.isFiltered());
    withViewBids(999999999, [&](TfrmViewBids &) { EXPECT_EQ(m_first.bids().recNo(), 0); });
}

// The bid the window opens on gets what a bid the user focuses gets: the label and totals of
// loose goods, and the commands of an unsent or a definitive bid.
TEST_F(ViewBidsTest, TheBidFocusedAtOpeningIsTreatedAsFocusedByTheUser)
{
    Db::ClientDataSet &bids = m_first.bids();
    const int unsentId = findBid(bids, false);
    const int sentId = findBid(bids, true);
    ASSERT_NE(unsentId, 0);
    ASSERT_NE(sentId, 0);
    serverSql(QStringLiteral("UPDATE TBLSUPPLY SET splboxcontent = 250, splboxes = 40, "
                             "splminamount = 2, splemballage = '9999' WHERE splid = (SELECT "
                             "bidsupplyid FROM TBLBIDS WHERE bidid = %1)")
                  .arg(unsentId));
    serverSql(QStringLiteral("UPDATE TBLBIDS SET bidamount = 10, bidminamount = 5, bidprice = "
                             "12.5 WHERE bidid = %1")
                  .arg(unsentId));
    bids.refresh();
    const struct
    {
        const char *name;
        int bidId;
        const char *wanted;
        const char *units;
        const char *total;
        bool editable;
    } cases[] = {
        {"unsent loose goods", unsentId, "GEWENST AANTAL", "2500", "31.25", true},
        {"definitive", sentId, "GEWENST AANTAL FUSTEN", nullptr, nullptr, false},
    };
    QLocale::setDefault(QLocale::c());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int lot = serverInt(
            QStringLiteral("SELECT bidsupplyid FROM TBLBIDS WHERE bidid = %1").arg(c.bidId));
        withViewBids(lot, [&](TfrmViewBids &window) {
            ASSERT_EQ(m_first.bids().fieldByName(u"bidid").asInteger(), c.bidId);
            EXPECT_EQ(window.lblGewenst->text(), c.wanted);
            if (c.units) {
                EXPECT_EQ(window.edInoudFust->text(), c.units);
                EXPECT_EQ(window.edTotalBedrag->text(), c.total);
            }
            for (Action *command : {window.acSave, window.acActiefRegel, window.acVerwijder})
                EXPECT_EQ(command->isEnabled(), c.editable) << command->text().toStdString();
            EXPECT_EQ(window.rzGewenstAantal->isEnabled(), c.editable);
        });
    }
    QLocale::setDefault(QLocale::system());
}

namespace {

// Acts once on the popup menu that shows while the object lives: a menu runs its own loop
// inside the call that opens it, as a modal window does.
class WhenMenu
{
public:
    explicit WhenMenu(std::function<void(QMenu &)> act)
        : m_act(std::move(act))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            m_poll.stop();
            m_shown = true;
            m_act(*menu);
            if (menu->isVisible())
                menu->close(); // a failed act ends the test instead of hanging it
        });
        m_poll.start();
    }
    ~WhenMenu() { EXPECT_TRUE(m_shown) << "no menu showed"; }

private:
    std::function<void(QMenu &)> m_act;
    QTimer m_poll;
    bool m_shown = false;
};

} // namespace

// After the F4 price menu, opened from the list, the price box or the F4 button and closed by Esc,
// by a raise or by a price of one's own, confirmed or cancelled in its box, Up and Down go on in
// the list.
TEST_F(ViewBidsTest, AfterThePriceMenuTheKeysGoOnInTheList)
{
    const int unsentId = findBid(m_first.bids(), false);
    ASSERT_NE(unsentId, 0);
    const struct
    {
        const char *name;
        std::function<void(QMenu &)> act;
    } cases[] = {
        {"Esc", [](QMenu &menu) { QTest::keyClick(&menu, Qt::Key_Escape); }},
        {"a price of one's own, cancelled",
         [](QMenu &menu) {
             // Down to "Zelf nieuwe prijs ingeven", below the six raises.
             for (int item = 0; item < 7; ++item)
                 QTest::keyClick(&menu, Qt::Key_Down);
             ASSERT_EQ(menu.activeAction()->data().toInt(), 0);
             const WhenShown<TfrmInputBoxFloat> onBox(
                 [](TfrmInputBoxFloat &box) { QTest::keyClick(&box, Qt::Key_Escape); });
             QTest::keyClick(&menu, Qt::Key_Return);
         }},
        {"a raise of 5 %",
         [](QMenu &menu) {
             QTest::keyClick(&menu, Qt::Key_Down);
             ASSERT_EQ(menu.activeAction()->data().toInt(), 5);
             QTest::keyClick(&menu, Qt::Key_Return);
         }},
        {"a price of one's own, confirmed",
         [](QMenu &menu) {
             for (int item = 0; item < 7; ++item)
                 QTest::keyClick(&menu, Qt::Key_Down);
             const WhenShown<TfrmInputBoxFloat> onBox(
                 [](TfrmInputBoxFloat &box) { QTest::keyClick(&box, Qt::Key_F2); });
             QTest::keyClick(&menu, Qt::Key_Return);
         }},
    };
    withViewBids(-1, [&](TfrmViewBids &window) {
        QWidget *list = window.cxGridBids->view();
        // The menu opened by F4 in the list or in the price box, or by Space on the F4 button.
        const struct
        {
            const char *name;
            QWidget *control;
            Qt::Key key;
        } starts[] = {{"list", list, Qt::Key_F4},
                      {"price box", window.dbPrice, Qt::Key_F4},
                      {"F4 button", window.rbVerhoog, Qt::Key_Space}};
        for (const auto &from : starts) {
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(from.name) + ": " + c.name);
                focusBid(window, unsentId);
                from.control->setFocus();
                ASSERT_EQ(QApplication::focusWidget(), from.control);
                const int row = window.cxGridBids->focusedRow().displayRow;
                {
                    const WhenMenu onMenu(c.act);
                    QTest::keyClick(from.control, from.key);
                }
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return QApplication::focusWidget() == list; }, 2000));
                const int down = row + 1 < window.cxGridBids->displayRowCount() ? row + 1 : row - 1;
                QTest::keyClick(QApplication::focusWidget(),
                                down > row ? Qt::Key_Down : Qt::Key_Up);
                EXPECT_EQ(window.cxGridBids->focusedRow().displayRow, down);
            }
        }
    });
}

// The amounts: a wanted amount above the boxes becomes the boxes on leaving; lowering it below
// the minimum lowers the minimum; units and total follow (10 boxes of 250 at 12.50: 2500 and
// 31.25); loose goods ask for an amount, not boxes.
TEST_F(ViewBidsTest, AmountsFollowTheirRangesAndTheTotalsFollowThem)
{
    Db::ClientDataSet &bids = m_first.bids();
    const int bidId = findBid(bids, false);
    ASSERT_NE(bidId, 0);
    serverSql(QStringLiteral("UPDATE TBLSUPPLY SET splboxcontent = 250, splboxes = 40, "
                             "splminamount = 2, splemballage = '9999' WHERE splid = (SELECT "
                             "bidsupplyid FROM TBLBIDS WHERE bidid = %1)")
                  .arg(bidId));
    serverSql(QStringLiteral("UPDATE TBLBIDS SET bidamount = 10, bidminamount = 5, bidprice = "
                             "12.5 WHERE bidid = %1")
                  .arg(bidId));
    bids.refresh();
    QLocale::setDefault(QLocale::c());
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, bidId);
        EXPECT_EQ(window.lblGewenst->text(), "GEWENST AANTAL");
        EXPECT_EQ(window.edInoudFust->text(), "2500");
        EXPECT_EQ(window.edTotalBedrag->text(), "31.25");
        window.rzGewenstAantal->setFocus();
        window.rzGewenstAantal->selectAll();
        QTest::keyClicks(window.rzGewenstAantal, QStringLiteral("99"));
        window.dbPrice->setFocus();
        EXPECT_EQ(window.rzGewenstAantal->text(), "40");
        EXPECT_EQ(m_first.bids().fieldByName(u"bidamount").asInteger(), 40);
        window.rzGewenstAantal->setFocus();
        window.rzGewenstAantal->selectAll();
        QTest::keyClicks(window.rzGewenstAantal, QStringLiteral("3"));
        window.dbPrice->setFocus();
        EXPECT_EQ(m_first.bids().fieldByName(u"bidminamount").asInteger(), 3);
        EXPECT_EQ(window.edInoudFust->text(), "750");
        EXPECT_EQ(window.edTotalBedrag->text(), " 9.38");
    });
    QLocale::setDefault(QLocale::system());
}

// A bid on an auction lot at its sale price: F2 asks first and Esc leaves it unsent; no price
// command changes it.
TEST_F(ViewBidsTest, AuctionLotWithAPriceAsksBeforeSendingAndTakesNoNewPrice)
{
    const int bidId = findBid(m_first.bids(), false);
    ASSERT_NE(bidId, 0);
    serverSql(
        QStringLiteral("UPDATE TBLSUPPLY SET splauction = 1, splsaleprice = (SELECT bidprice "
                       "FROM TBLBIDS WHERE bidid = %1) WHERE splid = (SELECT bidsupplyid FROM "
                       "TBLBIDS WHERE bidid = %1)")
            .arg(bidId));
    m_first.bids().refresh();
    const QString price =
        serverValue(QStringLiteral("SELECT bidprice FROM TBLBIDS WHERE bidid = %1").arg(bidId));
    withViewBids(-1, [&](TfrmViewBids &window) {
        focusBid(window, bidId);
        QString question;
        {
            const auto box = answer(&question, Qt::Key_Escape);
            QTest::keyClick(&window, Qt::Key_F2);
        }
        EXPECT_TRUE(question.startsWith("UW BOD WORDT DIRECT IN EEN TRANSACTIE OMGEZET!"));
        EXPECT_EQ(
            serverInt(
                QStringLiteral("SELECT bidsendtoxbq FROM TBLBIDS WHERE bidid = %1").arg(bidId)),
            0);
        for (const int tag : {5, 0}) {
            QString message;
            const auto box = answer(&message);
            window.N51Click(tag);
            EXPECT_EQ(message, "HET WIJZIGEN VAN DE BIEDPRIJS IS NIET MOGELIJK IN GEVAL VAN "
                               "VEILING + PRIJS");
        }
        EXPECT_EQ(
            serverValue(QStringLiteral("SELECT bidprice FROM TBLBIDS WHERE bidid = %1").arg(bidId)),
            price);
    });
}

// Sent, unsent and either-or bids, the edit panel on an unsent one.
TEST_F(ViewBidsTest, ViewBidsScreenshot)
{
    Db::ClientDataSet &bids = m_first.bids();
    const int unsentId = findBid(bids, false);
    const int sentId = findBid(bids, true);
    ASSERT_NE(unsentId, 0);
    ASSERT_NE(sentId, 0);
    serverSql(QStringLiteral("UPDATE TBLBIDS SET bidififGroup = (SELECT bidsupplyid FROM TBLBIDS "
                             "WHERE bidid = %1), bidifif = 1 WHERE bidid = %2")
                  .arg(unsentId)
                  .arg(sentId));
    bids.refresh();
    withViewBids(-1, [&](TfrmViewBids &window) {
        window.resize(1024, 768);
        focusBid(window, unsentId);
        window.cbBiedPercentage->click();
        saveScreenshot(window, QStringLiteral("viewbids"));
        focusBid(window, sentId);
        window.SetIfIfFilter(int(m_first.bids().fieldByName(u"bidififGroup").asInteger()));
        saveScreenshot(window, QStringLiteral("viewbids-eitheror-filter"));
    });
}

} // namespace
