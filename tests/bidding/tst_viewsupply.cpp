/*
 * Exercises the supply catalogue window: which lots each catalogue choice lists, the checks before
 * a bid entry opens, finding a lot by number, row and cell colours, own-bid marks read from the
 * server, the pop-up menu, photos, last prices, export rights and screenshots. The ViewSupplyTest
 * helpers show and activate a window and read the lot ids its grid lists. They also recompute,
 * straight from the module's dataset with its local filter lifted, the lots a choice should list.
 * Modal windows are caught with WhenShown handlers that read and close them. warningOf and
 * bidEntryLotOf nest, so one action can report both its warning and the lot a bid entry opened on.
 */
#include "cataloguefixture.h"

#include "bidding/unLastPricePerCultivarSize.h"
#include "bidding/unMakebid.h"
#include "bidding/unSupplyPhotoOverview.h"
#include "bidding/unViewSupply.h"
#include "common/palette.h"
#include "common/unInputBox.h"
#include "common/unWarningMessage.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/action.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/balloonhint.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datefield.h"
#include "platform/ui/panel.h"
#include "rules/ruletexts.h"
#include "support/modalwindow.h"
#include "support/screenshot.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <set>

namespace {

class ViewSupplyTest : public CatalogueFixture
{
protected:
    // Keys are sent only once the window is really active. The assertion fails the test when it
    // never becomes active within the wait.
    static void activate(QWidget &window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The lot id of every data row as a set, so row order and grouping do not matter when
    // comparing.
    static std::set<int> shownLots(TfrmViewSupply &window)
    {
        DataGrid *grid = window.cxGridSupplyDBTableView1;
        std::set<int> lots;
        for (int r = 0; r < grid->dataRowCount(); ++r)
            lots.insert(grid->value(r, QStringLiteral("splid")).toInt());
        return lots;
    }

    // The lots of the opened dataset that a choice should list, read without its local filter.
    std::set<int> expectedLots(CatalogueChoice choice)
    {
        // The filter and its on/off switch are saved and restored at the end, so the dataset is
        // left as the window had it.
        Db::ClientDataSet &lots = m_module->tblSupplyFilteredKoper();
        const QString filter = lots.filter();
        const bool filtered = lots.isFiltered();
        lots.setFiltered(false);
        std::set<int> expected;
        // Each rule is applied by hand. The send flag must be set. The two catalogue choices also
        // need the sell date on their catalogue day. The over-list takes only status 3, and every
        // other choice takes any status but 2, 3, 5, 6 and 8.
        for (lots.first(); !lots.eof(); lots.next()) {
            const int status = int(lots.fieldByName(u"splstatus").asInteger());
            const int day = lots.fieldByName(u"splselldate").asDateTime().wholeDays();
            if (!lots.fieldByName(u"splsendtoxbq").asBoolean())
                continue;
            if (choice == CatalogueChoice::ActiveCatalogue &&
                day != m_module->CatalogDate().wholeDays())
                continue;
            if (choice == CatalogueChoice::NextCatalogue &&
                day != m_module->NextCatalogDate().wholeDays())
                continue;
            // For example, a lot of status 5 on the active day is left out of every choice, since
            // it is neither 3 nor offered.
            const bool offered =
                status != 2 && status != 3 && status != 5 && status != 6 && status != 8;
            if (choice == CatalogueChoice::OverList ? status == 3 : offered)
                expected.insert(int(lots.fieldByName(u"splid").asInteger()));
        }
        lots.setFilter(filter);
        lots.setFiltered(filtered);
        return expected;
    }

    // The text of the warning that action shows, empty when none showed.
    static QString warningOf(const std::function<void()> &action)
    {
        QString text;
        // MayShow makes the box optional, so an action that shows no warning gives empty text. A
        // shown box is read, trimmed and dismissed with F2.
        const WhenShown<TfrmWarningMessage> onBox(
            [&](TfrmWarningMessage &box) {
                text = box.memWarning->toPlainText().trimmed();
                QTest::keyClick(&box, Qt::Key_F2);
            },
            ModalWatch::MayShow);
        action();
        return text;
    }

    // Runs action, which may open the bid entry, and closes the bid entry when it opens; the lot it
    // opened on, -1 when it did not open.
    static int bidEntryLotOf(const std::function<void()> &action)
    {
        int lot = -1;
        // The lot is read from the bid entry's focused row before F12 closes it.
        const WhenShown<TfrmMakeBid> onEntry(
            [&](TfrmMakeBid &entry) {
                lot = entry.cxGridSupply
                          ->value(entry.cxGridSupply->focusedSourceRow(), QStringLiteral("splid"))
                          .toInt();
                QTest::keyClick(&entry, Qt::Key_F12);
            },
            ModalWatch::MayShow);
        action();
        return lot;
    }

    // The display row of the first lot for which test holds; -1 when none.
    static int rowWhere(TfrmViewSupply &window,
                        const std::function<bool(const LotRowState &)> &test)
    {
        DataGrid *grid = window.cxGridSupplyDBTableView1;
        // Display rows can be non-data rows, so only data rows are tested. The display index is
        // returned because focusing and cell styles work on display rows.
        for (int r = 0; r < grid->displayRowCount(); ++r) {
            const GridRowRef row = grid->displayRow(r);
            if (row.isData() && test(ReadLotRow(*grid, row.sourceRow)))
                return r;
        }
        return -1;
    }

    void writeFile(const QString &name, const QByteArray &text)
    {
        // The file is closed when it leaves scope, so its text is complete before LoadFilter reads
        // it.
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST(SupplyFilter, TextPerChoice)
{
    // Sell dates appear in the filter text as day-month-year with dashes.
    const Rtl::DateTime today = Rtl::DateTime::fromDate(QDate(2021, 6, 14));
    const Rtl::DateTime tomorrow = Rtl::DateTime::fromDate(QDate(2021, 6, 15));
    const QString offered = " AND (splstatus <> 2) AND (splstatus <> 3) AND (splstatus <> 5) AND "
                            "(splstatus <> 6) AND (splstatus <> 8)";
    EXPECT_EQ(SupplyFilterText(CatalogueChoice::ActiveCatalogue, today, tomorrow),
              "(splsendtoxbq = true) AND (splselldate = '14-06-2021')" + offered);
    EXPECT_EQ(SupplyFilterText(CatalogueChoice::NextCatalogue, today, tomorrow),
              "(splsendtoxbq = true) AND (splselldate = '15-06-2021')" + offered);
    // The over-list takes only status 3 and ignores both dates. Own bids take the offered statuses
    // on any date.
    EXPECT_EQ(SupplyFilterText(CatalogueChoice::OverList, today, tomorrow),
              "(splsendtoxbq = true) AND (splstatus = 3)");
    EXPECT_EQ(SupplyFilterText(CatalogueChoice::OwnBids, today, tomorrow),
              "(splsendtoxbq = true)" + offered);
}

// Each choice lists its lots: a click on an option, or a filter file; the date field shows the
// chosen catalogue's date. "biedingen" selects the hidden option (no visible one stays
// selected); a file with neither key, or none at all, keeps the choice.
TEST_F(ViewSupplyTest, EachCatalogueChoiceListsItsLots)
{
    TfrmViewSupply window;
    activate(window);
    writeFile("eigen.flt", "[AANVOERFILTER]\nactief=1\nbiedingen=1\n");
    writeFile("actief.flt", "[AANVOERFILTER]\nactief=1\n");
    writeFile("leeg.flt", "[ANDERS]\nactief=1\n");
    // The cases run in order and each starts from the previous one's choice. That is why the two
    // file cases that keep the choice expect the over-list chosen just before them.
    struct Case
    {
        const char *how;
        std::function<void()> choose;
        CatalogueChoice choice;
        Rtl::DateTime date;
    } cases[] = {
        {"at the start", [] {}, CatalogueChoice::ActiveCatalogue, m_module->CatalogDate()},
        {"next", [&] { window.rzrbFilterVolgendeCatalogus->click(); },
         CatalogueChoice::NextCatalogue, m_module->NextCatalogDate()},
        {"over-list", [&] { window.rzrbFilterOverlijst->click(); }, CatalogueChoice::OverList, {}},
        {"file without the section",
         [&] { window.LoadFilter(m_dir.filePath("leeg.flt")); },
         CatalogueChoice::OverList,
         {}},
        {"missing file",
         [&] { window.LoadFilter(m_dir.filePath("weg.flt")); },
         CatalogueChoice::OverList,
         {}},
        {"file actief", [&] { window.LoadFilter(m_dir.filePath("actief.flt")); },
         CatalogueChoice::ActiveCatalogue, m_module->CatalogDate()},
        {"file biedingen",
         [&] { window.LoadFilter(m_dir.filePath("eigen.flt")); },
         CatalogueChoice::OwnBids,
         {}},
        {"active again", [&] { window.rzrbFilterActieveCataloog->click(); },
         CatalogueChoice::ActiveCatalogue, m_module->CatalogDate()},
    };
    // A non-empty expected set keeps an empty grid from passing by matching an empty set. A
    // default date stands for choices with no catalogue date.
    for (const Case &c : cases) {
        c.choose();
        EXPECT_EQ(window.Choice(), c.choice) << c.how;
        const std::set<int> expected = expectedLots(c.choice);
        EXPECT_FALSE(expected.empty()) << c.how;
        EXPECT_EQ(shownLots(window), expected) << c.how;
        EXPECT_EQ(window.dtVerkoopdatum->date().wholeDays(), c.date.wholeDays()) << c.how;
    }
    window.LoadFilter(m_dir.filePath("eigen.flt"));
    EXPECT_FALSE(window.rzrbFilterActieveCataloog->isChecked());
    EXPECT_FALSE(window.rzrbFilterVolgendeCatalogus->isChecked());
    EXPECT_FALSE(window.rzrbFilterOverlijst->isChecked());
    EXPECT_FALSE(window.rzrbFilterBoden->isVisible());
}

// F1's checks, in order, with their messages; Enter and a double-click run the same checks. A lot
// that passes them opens the bid entry on that lot, and only then.
TEST_F(ViewSupplyTest, PlaceBidChecksInOrder)
{
    // Each case logs in with a user, id and level. The order of the checks shows in the cases: an
    // empty grid wins over missing rights (second case), and a missing end user for level 2 wins
    // over an exceeded limit (fourth case). An empty expected warning means the bid entry must
    // open.
    struct Case
    {
        const char *user;
        int id;
        int level;
        bool emptyGrid;
        bool limitExceeded;
        QString warning;
    } cases[] = {
        {"koper", 1, 1, true, false, "ER IS GEEN AANVOER BESCHIKBAAR OM OP TE BIEDEN"},
        {"abonnee", 3, 0, true, false, "ER IS GEEN AANVOER BESCHIKBAAR OM OP TE BIEDEN"},
        {"abonnee", 3, 0, false, false, "U HEEFT NIET GENOEG RECHTEN VOOR DEZE ACTIE"},
        {"commissionair", 2, 2, false, true, "U DIENT EERST EEN EINDGEBRUIKER TE KIEZEN (F8)"},
        {"koper", 1, 1, false, true, QString(Rules::OwnLimitExceeded).toUpper()},
        {"koper", 1, 1, false, false, ""},
    };
    for (const Case &c : cases) {
        logIn(QString::fromLatin1(c.user), c.id, c.level);
        TfrmViewSupply window;
        activate(window);
        DataGrid *grid = window.cxGridSupplyDBTableView1;
        // A filter on lot -1 empties the grid. Otherwise the first row is focused so there is a
        // lot to bid on.
        if (c.emptyGrid)
            m_module->tblSupplyFilteredKoper().setFilter(QStringLiteral("splid = -1"));
        else
            grid->setFocusedDisplayRow(0);
        ASSERT_EQ(grid->dataRowCount() == 0, c.emptyGrid) << c.user;

        // F1 on the window, Return on the grid view and a double-click on the first cell. On an
        // empty grid that cell's rectangle is invalid, so the fixed point (20, 20) is
        // double-clicked instead.
        const std::function<void()> ways[] = {
            [&] { QTest::keyClick(&window, Qt::Key_F1); },
            [&] { QTest::keyClick(grid->view(), Qt::Key_Return); },
            [&] {
                const QRect cell = grid->view()->visualRect(grid->view()->model()->index(0, 0));
                QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {},
                                   cell.isValid() ? cell.center() : QPoint(20, 20));
            },
        };
        for (const auto &way : ways) {
            // The window is activated again before each way, since the previous way's modal
            // windows may have left it inactive.
            activate(window);
            if (c.limitExceeded) // as coded message 2 says it
                m_module->ParseLimitMessage(QStringLiteral("T;250000;200000"));
            const int focused =
                c.emptyGrid ? -1 : grid->value(grid->focusedSourceRow(), "splid").toInt();
            QString text;
            // The warning watcher runs inside the bid-entry watcher, so one action gives both
            // results. With a warning the entry must not open (-1); without one it opens on the
            // focused lot.
            const int opened = bidEntryLotOf([&] { text = warningOf(way); });
            EXPECT_EQ(text, c.warning) << c.user;
            EXPECT_EQ(opened, c.warning.isEmpty() ? focused : -1) << c.user;
        }
    }
}

// F5 asks for a lot number: no number, a negative one, 0, an unknown and a known lot; the known
// lot is focused and F1 opens the bid entry on it.
TEST_F(ViewSupplyTest, FindALotByNumber)
{
    TfrmViewSupply window;
    activate(window);
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    // The last data row's lot, sure to be in the current catalogue.
    const int known = grid->value(grid->dataRowCount() - 1, QStringLiteral("splid")).toInt();
    // Text and negative numbers are refused as bad input, echoed upper-cased ("abc" becomes
    // "ABC"). 0 and an unknown number are searched for and not found.
    struct Case
    {
        QString answer;
        QString warning;
    } cases[] = {
        {"abc", "FOUTIEVE INGAVE : ABC"},
        {"-3", "FOUTIEVE INGAVE : -3"},
        {"0", "PARTIJ 0 NIET GEVONDEN IN HUIDIGE CATALOGUS!"},
        {"999998", "PARTIJ 999998 NIET GEVONDEN IN HUIDIGE CATALOGUS!"},
        {QString::number(known), ""},
    };
    for (const Case &c : cases) {
        activate(window);
        // The input-box handler checks the prompt, types the answer and confirms with F2. The
        // warning and bid-entry watchers are armed around the F5 press.
        const WhenShown<TfrmInputBox> onBox([&](TfrmInputBox &box) {
            EXPECT_EQ(box.lblInput->text(), QStringLiteral("PARTIJ NR : "));
            box.edInput->setText(c.answer);
            QTest::keyClick(&box, Qt::Key_F2);
        });
        QString text;
        const int opened =
            bidEntryLotOf([&] { text = warningOf([&] { QTest::keyClick(&window, Qt::Key_F5); }); });
        EXPECT_EQ(text, c.warning) << c.answer.toStdString();
        EXPECT_EQ(opened, c.warning.isEmpty() ? known : -1) << c.answer.toStdString();
    }
    // The found lot stays focused after its bid entry has closed.
    EXPECT_EQ(grid->value(grid->focusedSourceRow(), QStringLiteral("splid")).toInt(), known);
}

// The road of a bid: F1 on a lot opens the bid entry on that lot; the bid placed there reaches the
// server, and once the bid entry has closed the catalogue lists its own lots again, focused on the
// same lot, whose number carries the mark of a placed bid.
TEST_F(ViewSupplyTest, BidPlacedFromTheCatalogueShowsItsMarkAfterTheBidEntryCloses)
{
    m_module->Session().Reload(Follower::Bids);
    TfrmViewSupply window;
    window.LoadBidMarks();
    activate(window);
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    // A bid-requested lot, not of status 3 and with no mark yet, so the mark seen afterwards can
    // only come from this bid.
    const int row = rowWhere(window, [&](const LotRowState &lot) {
        return LotSalesChannel(lot) == SalesChannel::BidRequested && lot.status != 3 &&
               window.BidMark.mark(lot.lotId) == 0;
    });
    ASSERT_GE(row, 0);
    grid->setFocusedDisplayRow(row);
    const int lot = grid->value(grid->focusedSourceRow(), QStringLiteral("splid")).toInt();
    // At least 2 units and never below the lot's minimum amount, so the test expects no refusal
    // for this bid.
    const int wanted =
        std::max(2, grid->value(grid->focusedSourceRow(), QStringLiteral("splminamount")).toInt());
    const std::set<int> listed = shownLots(window);

    int openedOn = -1;
    QString refusal;
    int ownAmount = 0;
    {
        const WhenShown<TfrmMakeBid> onEntry([&](TfrmMakeBid &entry) {
            openedOn = entry.cxGridSupply
                           ->value(entry.cxGridSupply->focusedSourceRow(), QStringLiteral("splid"))
                           .toInt();
            entry.edGewenstAantal->setText(QString::number(wanted));
            entry.edMinimumGewenst->setText(QStringLiteral("1"));
            entry.edPrijs->setText(QStringLiteral("10"));
            // With amount, minimum 1 and price 10 filled in, F1 places the bid. Any warning it
            // raises is captured as the refusal, which must stay empty.
            refusal = warningOf([&] { QTest::keyClick(&entry, Qt::Key_F1); });
            ownAmount = entry.OwnBidAmount(lot);
            QTest::keyClick(&entry, Qt::Key_F12);
        });
        QTest::keyClick(&window, Qt::Key_F1);
    }
    EXPECT_EQ(openedOn, lot);
    EXPECT_EQ(refusal, QString());
    EXPECT_EQ(ownAmount, -wanted);
    // The server holds the bid with the wanted amount for this buyer, with bidsendtoxbq still 0.
    EXPECT_EQ(serverValue(QStringLiteral("SELECT bidamount FROM TBLBIDS WHERE bidsupplyid = %1 "
                                         "AND biduserid = %2 AND bidsendtoxbq = 0")
                              .arg(lot)
                              .arg(kBuyer))
                  .toInt(),
              wanted);

    EXPECT_EQ(shownLots(window), listed);
    ASSERT_EQ(grid->value(grid->focusedSourceRow(), QStringLiteral("splid")).toInt(), lot);
    EXPECT_EQ(window.BidMark.mark(lot), -1);
    const int lotRow =
        rowWhere(window, [lot](const LotRowState &shown) { return shown.lotId == lot; });
    // Focus moves to another row, so the lot-number cell shows the mark colour and not the
    // selection colour.
    grid->setFocusedDisplayRow(lotRow == 0 ? 1 : 0);
    EXPECT_EQ(grid->cellStyle(lotRow, grid->columnByField(QStringLiteral("splid"))).background,
              Palette::color(Palette::OwnBidPlaced));
}

// Colours of each channel and state, read back through the grid's cell-style callback.
TEST_F(ViewSupplyTest, ChannelAndStateColours)
{
    TfrmViewSupply window;
    activate(window);
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    const int cultivar = grid->columnByField(QStringLiteral("cultivarname"));
    const int price = grid->columnByField(QStringLiteral("splsaleprice"));
    const int rest = grid->columnByField(QStringLiteral("splRest"));
    const int size = grid->columnByField(QStringLiteral("sizename"));
    // channel builds a test for a lot of the wanted channel that is not of status 3 and has no
    // rest, so neither the over-list nor the rest colour can hide the channel colour.
    const auto channel = [](SalesChannel wanted) {
        return [wanted](const LotRowState &row) {
            return LotSalesChannel(row) == wanted && row.status != 3 && row.rest.value_or(0) == 0;
        };
    };
    struct Case
    {
        const char *name;
        std::function<bool(const LotRowState &)> lot;
        int column;
        bool selected;
        int background; // -1: the grid's own
        int text;       // -1: the grid's own
    } cases[] = {
        {"select", channel(SalesChannel::Select), size, false, Palette::SelectRow, Palette::Black},
        {"select selected", channel(SalesChannel::Select), size, true, Palette::SelectRowSelected,
         Palette::White},
        {"direct", channel(SalesChannel::DirectWithPrice), size, false, Palette::DirectPriceRow,
         Palette::Black},
        {"direct selected", channel(SalesChannel::DirectWithPrice), size, true,
         Palette::DirectPriceRowSelected, Palette::Black},
        {"requested", channel(SalesChannel::BidRequested), size, false, Palette::BidRequestedRow,
         Palette::Black},
        {"auction", channel(SalesChannel::Auction), size, false, -1, -1},
        {"auction price cell", channel(SalesChannel::AuctionWithPrice), price, false,
         Palette::AuctionPriceCell, Palette::Black},
        {"auction cultivar cell", channel(SalesChannel::AuctionWithPrice), cultivar, false,
         Palette::AuctionPriceCell, Palette::Black},
        {"auction other cell", channel(SalesChannel::AuctionWithPrice), size, false, -1, -1},
        {"rest", [](const LotRowState &row) { return row.rest.value_or(0) > 0; }, rest, false,
         Palette::RestCell, Palette::White},
    };
    for (const Case &c : cases) {
        const int row = rowWhere(window, c.lot);
        ASSERT_GE(row, 0) << c.name;
        // Unselected cases focus another row: row 1 when the lot is row 0, row 0 otherwise.
        grid->setFocusedDisplayRow(c.selected ? row : (row == 0 ? 1 : 0));
        const GridCellStyle style = grid->cellStyle(row, c.column);
        // For the grid's own colours only the auction price colour is ruled out; no exact default
        // is compared.
        if (c.background >= 0) {
            EXPECT_EQ(style.background, Palette::color(c.background)) << c.name;
        } else {
            EXPECT_NE(style.background, Palette::color(Palette::AuctionPriceCell)) << c.name;
        }
        if (c.text >= 0) {
            EXPECT_EQ(style.text, Palette::color(c.text)) << c.name;
        }
    }

    // Over-list rows in the over-list choice, the row not selected.
    window.rzrbFilterOverlijst->click();
    // An auction lot of status 3 without rest, so only the over-list colour can apply to its row.
    const int over = rowWhere(window, [](const LotRowState &row) {
        return row.status == 3 && LotSalesChannel(row) == SalesChannel::Auction &&
               row.rest.value_or(0) == 0;
    });
    ASSERT_GE(over, 0);
    // A second row is needed to move focus off the over-list row.
    ASSERT_GT(grid->displayRowCount(), 1);
    grid->setFocusedDisplayRow(over == 0 ? 1 : 0);
    EXPECT_EQ(grid->cellStyle(over, size).background, Palette::color(Palette::OverListRow));
    // The selected row keeps the grid's selection colour.
    grid->setFocusedDisplayRow(over);
    EXPECT_EQ(grid->cellStyle(over, size).background, Palette::color(Palette::SelectionBlue));
}

// Own-bid marks come from the server: bids that another client of the buyer placed show when the
// catalogue opens, definitive in the deeper colour; lots without bids show none.
TEST_F(ViewSupplyTest, OwnBidMarksOfBidsPlacedByAnotherClient)
{
    int placed = 0;
    int definitive = 0;
    {
        TfrmViewSupply window;
        window.LoadBidMarks();
        DataGrid *grid = window.cxGridSupplyDBTableView1;
        // The conditional assignment fills placed with the first unmarked auction lot and
        // definitive with the second, and the loop stops once definitive is set.
        for (int r = 0; r < grid->dataRowCount() && definitive == 0; ++r) {
            const LotRowState lot = ReadLotRow(*grid, r);
            if (window.BidMark.mark(lot.lotId) != 0 ||
                LotSalesChannel(lot) != SalesChannel::Auction)
                continue;
            (placed == 0 ? placed : definitive) = lot.lotId;
        }
    }
    // Checking definitive alone is enough, because it is filled only after placed.
    ASSERT_GT(definitive, 0);

    // The other client: the buyer's second session, once this one has gone.
    dmBids = nullptr;
    // This client's modules are destroyed, after the global pointers are cleared, so its session
    // ends before the second client logs in.
    m_bids.reset();
    dmXBQClient = nullptr;
    m_module.reset();
    {
        // The server lets the buyer in again once it has seen the first session go.
        std::unique_ptr<TdmXBQClient> client;
        // A fresh client tries to log in each round until the server verifies it, for at most 10
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                client =
                    std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
                client->SetClientMode(1);
                return logInModule(*client, server().port(), "koper", "koper").verified;
            },
            10000));
        TdmXBQClient &other = *client;
        Db::ClientDataSet &bids = other.tblBidsFilteredKoper();
        bids.params().paramByName(u"userid").setInteger(kBuyer);
        bids.setProviderFilter(QStringLiteral(" bidcommissionair=1"));
        bids.open();
        // Both lots get a one-unit bid at price 10 with bidsendtoxbq false, applied to the server
        // together.
        for (const int lot : {placed, definitive}) {
            bids.append();
            bids.fieldByName(u"bidsupplyid").setInteger(lot);
            bids.fieldByName(u"biduserid").setInteger(kBuyer);
            bids.fieldByName(u"bidcommissionair").setInteger(kBuyer);
            bids.fieldByName(u"bidamount").setInteger(1);
            bids.fieldByName(u"bidminamount").setInteger(1);
            bids.fieldByName(u"bidprice").setFloat(10);
            bids.fieldByName(u"bidifif").setBoolean(false);
            bids.fieldByName(u"bidprefered").setBoolean(false);
            bids.fieldByName(u"bidsendtoxbq").setBoolean(false);
            bids.fieldByName(u"bidactive").setInteger(1);
            bids.fieldByName(u"bidDateTime").setDateTime(Rtl::DateTime::now());
            bids.post();
        }
        ASSERT_TRUE(other.ApplyUpdates(&bids));
        // Only the definitive lot's bid is then set to sent and applied again, leaving one lot in
        // each state.
        ASSERT_TRUE(bids.locate(QStringLiteral("bidsupplyid"), {definitive}));
        bids.edit();
        bids.fieldByName(u"bidsendtoxbq").setBoolean(true);
        bids.post();
        ASSERT_TRUE(other.ApplyUpdates(&bids));
    }
    // This client logs back in as the buyer, again retried for up to 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logInAs(QStringLiteral("koper"), kBuyer); }, 10000));

    TfrmViewSupply window;
    window.LoadBidMarks();
    activate(window);
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    const int lotColumn = grid->columnByField(QStringLiteral("splid"));
    const auto rowOf = [&](int lot) {
        return rowWhere(window, [lot](const LotRowState &row) { return row.lotId == lot; });
    };
    grid->setFocusedDisplayRow(grid->displayRowCount() - 1);
    ASSERT_GE(rowOf(placed), 0);
    EXPECT_EQ(window.BidMark.mark(placed), -1);
    EXPECT_EQ(grid->cellStyle(rowOf(placed), lotColumn).background,
              Palette::color(Palette::OwnBidPlaced));
    EXPECT_EQ(grid->cellStyle(rowOf(definitive), lotColumn).background,
              Palette::color(Palette::OwnBidDefinitive));
    EXPECT_EQ(grid->cellStyle(rowOf(definitive), lotColumn).text, Palette::color(Palette::Black));
    // Only the lot-number cell carries the mark.
    EXPECT_NE(grid->cellStyle(rowOf(placed), lotColumn + 1).background,
              Palette::color(Palette::OwnBidPlaced));
}

// The pop-up: zero lines and both commands off on an empty grid; on a lot its bid information.
TEST_F(ViewSupplyTest, PopupOnAnEmptyGridAndOnALot)
{
    TfrmViewSupply window;
    activate(window);
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    grid->setFocusedDisplayRow(0);
    // The pop-up's update is called directly, without opening the menu, and its texts and commands
    // are read afterwards.
    window.puSupplyPopup();
    EXPECT_TRUE(window.miPlaatsBod->isEnabled());
    EXPECT_TRUE(window.miTotaalGevraagd->text().startsWith(QStringLiteral("TOTAAL GEVRAAGD : ")));

    // An empty dataset: a filter that lets nothing through.
    window.rzrbFilterOverlijst->click();
    Db::ClientDataSet &lots = m_module->tblSupplyFilteredKoper();
    lots.setFilter(QStringLiteral("splid = -1"));
    window.puSupplyPopup();
    // With no rows both totals read 0, and the bid and photo commands are disabled.
    EXPECT_EQ(window.miTotaalGevraagd->text(), QStringLiteral("TOTAAL GEVRAAGD : 0"));
    EXPECT_EQ(window.miGemiddeldeBiedprijs->text(), QStringLiteral("GEMIDDELDE BIEDPRIJS : 0"));
    EXPECT_FALSE(window.miPlaatsBod->isEnabled());
    EXPECT_FALSE(window.miToonFoto->isEnabled());
}

// F10 shows the focused lot's photos (only on a lot with a photo), F11 its last prices.
TEST_F(ViewSupplyTest, PhotosAndLastPricesOfTheFocusedLot)
{
    TfrmViewSupply window;
    activate(window);
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    int withPhoto = -1;
    int withoutPhoto = -1;
    // Keeps the last display row with a photo size of at least 1 and the last one without.
    for (int r = 0; r < grid->displayRowCount(); ++r) {
        const int photo = grid->value(grid->displayRow(r).sourceRow, "FotoGrootte").toInt();
        (photo >= 1 ? withPhoto : withoutPhoto) = r;
    }
    ASSERT_GE(withPhoto, 0);
    ASSERT_GE(withoutPhoto, 0);
    grid->setFocusedDisplayRow(withoutPhoto);
    EXPECT_FALSE(window.acFoto->isEnabled());
    grid->setFocusedDisplayRow(withPhoto);
    EXPECT_TRUE(window.acFoto->isEnabled());
    const int lot = grid->value(grid->focusedSourceRow(), QStringLiteral("splid")).toInt();
    // The photo column shows the text True for such a lot rather than its number.
    EXPECT_EQ(grid->displayText(grid->focusedSourceRow(),
                                grid->columnByField(QStringLiteral("FotoGrootte"))),
              QStringLiteral("True"));

    QString title;
    {
        const WhenShown<TfrmSupplyPhotoOverview> onPhotos([&](TfrmSupplyPhotoOverview &photos) {
            title = photos.PNLTITLE->caption();
            photos.close();
        });
        QTest::keyClick(&window, Qt::Key_F10);
    }
    EXPECT_EQ(title, QStringLiteral("FOTO'S PARTIJ %1").arg(lot));

    activate(window);
    int cultivar = -1;
    // The focused lot may have no history for its cultivar and size, so either the list or its
    // warning passes. When the list shows, it must be for the lot's cultivar.
    const WhenShown<TfrmLastPricePerCultivarSize> onPrices(
        [&](TfrmLastPricePerCultivarSize &prices) {
            cultivar = prices.CultivarID();
            prices.close();
        },
        ModalWatch::MayShow);
    const QString warning = warningOf([&] { QTest::keyClick(&window, Qt::Key_F11); });
    EXPECT_TRUE(onPrices.shown() || warning.contains(QStringLiteral("CULTIVAR-MAAT")));
    if (onPrices.shown()) {
        EXPECT_EQ(cultivar, grid->value(grid->focusedSourceRow(), "splcultivar").toInt());
    }
}

// A subscriber sees no "F9 : EXCEL" and F9 exports nothing either; the amounts stand right.
TEST_F(ViewSupplyTest, SubscriberHasNoExport)
{
    // Level 0 user, as in the bid checks.
    logIn(QStringLiteral("abonnee"), 3, 0);
    TfrmViewSupply window;
    activate(window);
    EXPECT_FALSE(window.btnExcel->isVisible());
    // Any file dialog F9 might open is rejected, and shown() must stay false.
    const WhenShown<QFileDialog> noDialog([](QFileDialog &d) { d.reject(); }, ModalWatch::MayShow);
    QTest::keyClick(&window, Qt::Key_F9);
    EXPECT_FALSE(noDialog.shown());
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    // alignment is a set of flags, so only the right-alignment bit is tested.
    EXPECT_TRUE(grid->column(grid->columnByField(QStringLiteral("splboxes"))).alignment &
                Qt::AlignRight);
}

// The catalogue as the buyer sees it: a balloon over a lot's conditions; grouped by cultivar.
TEST_F(ViewSupplyTest, CatalogueScreenshot)
{
    TfrmViewSupply window;
    // A fixed size keeps the screenshots alike from run to run.
    window.resize(1280, 800);
    activate(window);
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    const int quality = grid->columnByField(QStringLiteral("splquality"));
    // Moves the mouse over each quality cell that has hint text, from row 1 on, until the balloon
    // shows.
    for (int r = 1; r < grid->displayRowCount(); ++r) {
        if (QualityHintText(grid->cellText(r, quality)).isEmpty())
            continue;
        const QRect cell = grid->view()->visualRect(grid->view()->model()->index(r, quality));
        QTest::mouseMove(grid->view()->viewport(), cell.center());
        if (window.JvBalloonHint1->isShowing())
            break;
    }
    const BalloonHint *balloon = window.JvBalloonHint1;
    EXPECT_TRUE(balloon->isShowing());
    // The balloon rolls in: the picture waits for its full height.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return balloon->isShowing() && balloon->height() == balloon->sizeHint().height(); },
        5000));
    saveScreenshot(window, QStringLiteral("catalogue_balloon"));
    // The balloon is cancelled so it stays out of the grouped picture.
    window.JvBalloonHint1->cancel();
    // Grouped by cultivar and fully expanded, so lot rows appear under their group rows.
    grid->groupBy(grid->columnByField(QStringLiteral("cultivarname")));
    grid->expandAll();
    saveScreenshot(window, QStringLiteral("catalogue_grouped"));
}

} // namespace
