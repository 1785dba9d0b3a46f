/*
 * End-to-end tests of F1 in the make-bid window, run against a test server through the MakeBidTest
 * fixture. The first test sets the server mode, the buyer's limit flag, the lot and the typed
 * fields for each case in turn. It then presses F1 with prepared answers and compares the messages
 * shown, the bids stored on the server and the focus. The cases share one window and one server,
 * so their order matters. The second test changes the server's data with SQL so that the server
 * alone refuses the bid.
 */
#include "tst_makebid_fixture.h"

#include "platform/db/clientdataset.h"
#include "rules/ruletexts.h"
#include "support/roundtrip.h"

#include <QPushButton>

namespace {

using Rules::InvalidAmount;
using Rules::InvalidMinimum;
using Rules::OwnLimitExceeded;
// Short names for the rule texts, so the case table reads as the messages the window shows.
const auto StatePhase = Rules::PhaseNotActive;
const auto SalePrice = Rules::PriceMustEqualSalePrice;
const auto MinimumAbove = Rules::MinimumAboveWanted;
// The lot-minimum question: a false answer cancels the bid, a true one lets it be stored.
const char LotMinimum[] = "HET GEVRAAGD AANTAL VOLDOET NIET AAN DE MININUM AFNAME VAN 10\r\n\r\n"
                          "Bij afname onder het minimum aantal zijn de vrachtkosten voor de "
                          "koper!\r\n\r\nBent u zeker?";
const auto Limit = Rules::OwnLimitExceeded;
const auto MinimumPrice = Rules::GeneralMinimumPrice;
// Shown for a direct lot bid below its sale price, and confirmed through the case's answers.
const char Notice[] = "Uw bod is geldig tot de eerst komende match";
const char InsertFailed[] = "Er is een fout opgetreden bij het plaatsen van uw bod";
// Asked when this buyer already has a bid on the lot, as the "second bid" cases show.
const char Existing[] = "Er is al een bod gemaakt op deze aanvoer regel\r\nWilt u toch dit "
                        "nieuwe bod toevoegen?";

bool warningOpen()
{
    // Used to wait until the main window's limit box has been confirmed and closed.
    return qobject_cast<TfrmWarningMessage *>(QApplication::activeModalWidget()) != nullptr;
}

// A message as the box shows it: in capitals, one line break for each.
QString shown(const QString &text)
{
    // For example "A\r\n\r\nb" becomes "A\n\nB", which is the form pressF1 returns.
    QString t = text.toUpper();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

// A refused insert: the window's line, then the server's reason.
QString insertRefused(const QString &reason)
{
    // Matches the refused-insert message as a whole, with a blank line between the two parts.
    return QString::fromLatin1(InsertFailed) + QStringLiteral("\r\n\r\n") + reason;
}

} // namespace

// Every check of F1 in its order with its message, for the buyer "koper", and what the server
// stores when all pass.
TEST_F(MakeBidTest, ChecksRefuseInTheirOrderWithTheirMessagesAndAPassedBidIsStoredOnce)
{
    using Edit = QLineEdit *TfrmMakeBid::*;
    // Member pointers, so each case can name the edit expected to hold the focus.
    const Edit wanted = &TfrmMakeBid::edGewenstAantal;
    const Edit minimum = &TfrmMakeBid::edMinimumGewenst;
    const Edit price = &TfrmMakeBid::edPrijs;
    struct Case
    {
        const char *name;
        // The server mode set before the case. Modes 0, 2 and 3 end an auction lot's bid with
        // StatePhase; a direct lot goes on in mode 3.
        int state = 1;
        bool limitExceeded = false;
        // Picks the lot from m_block for the case.
        qint64 Block::*lot = nullptr;
        const char *wanted = "";
        const char *minimum = "";
        const char *price = nullptr; // nullptr: as the window set it; "." stands for the separator
        bool focusInWanted = false;
        // Replies, in order, to the questions F1 asks.
        QList<bool> answers = {};
        QStringList messages = {};
        bool stored = false;
        // Differs from the typed minimum where a minimum of 0 is stored as 1.
        int storedMinimum = 0;
        Edit focused = nullptr; // the field that has the focus afterwards; nullptr: not checked
    };
    // The order of the checks shows where two faults meet: the phase before the sale price, the
    // sale price before the amount, and the minimum above the amount before the lowest price.
    // Earlier stored bids make later cases on the same lot ask Existing. The bid on bidRequested
    // precedes its second bid, and the first bid on direct makes the later one ask Notice and then
    // Existing.
    const Case cases[] = {
        {.name = "auction lot while matching",
         .state = 2,
         .lot = &Block::auction,
         .wanted = "5",
         .minimum = "1",
         .price = "15",
         .messages = {StatePhase}},
        {.name = "auction lot while inactive, wrong price too",
         .state = 0,
         .lot = &Block::auctionWithPrice,
         .wanted = "5",
         .minimum = "1",
         .price = "12.49",
         .messages = {StatePhase}},
        {.name = "auction lot in the trading period",
         .state = 3,
         .lot = &Block::lotMinimum,
         .wanted = "5",
         .minimum = "1",
         .price = "15",
         .messages = {StatePhase}},
        {.name = "direct lot in the trading period goes on",
         .state = 3,
         .lot = &Block::direct,
         .wanted = "5",
         .minimum = "1",
         .price = "20",
         .stored = true,
         .storedMinimum = 1,
         .focused = wanted},
        {.name = "price differs from the sale price",
         .lot = &Block::auctionWithPrice,
         .wanted = "5",
         .minimum = "1",
         .price = "12.49",
         .messages = {SalePrice},
         .focused = price},
        {.name = "price differs, amount invalid too",
         .lot = &Block::auctionWithPrice,
         .wanted = "0",
         .minimum = "1",
         .price = "12",
         .messages = {SalePrice},
         .focused = price},
        {.name = "empty amount",
         .lot = &Block::auction,
         .wanted = "",
         .minimum = "1",
         .price = "15",
         .messages = {InvalidAmount},
         .focused = wanted},
        {.name = "amount 0",
         .lot = &Block::auction,
         .wanted = "0",
         .minimum = "0",
         .price = "15",
         .messages = {InvalidAmount},
         .focused = wanted},
        {.name = "amount 5.5",
         .lot = &Block::auction,
         .wanted = "5.5",
         .minimum = "1",
         .price = "15",
         .messages = {InvalidAmount},
         .focused = wanted},
        {.name = "empty minimum",
         .lot = &Block::auction,
         .wanted = "5",
         .minimum = "",
         .price = "15",
         .messages = {InvalidMinimum},
         .focused = minimum},
        {.name = "minimum -1",
         .lot = &Block::auction,
         .wanted = "5",
         .minimum = "-1",
         .price = "15",
         .messages = {InvalidMinimum},
         .focused = minimum},
        {.name = "minimum 2.5",
         .lot = &Block::auction,
         .wanted = "5",
         .minimum = "2.5",
         .price = "15",
         .messages = {InvalidMinimum},
         .focused = minimum},
        {.name = "minimum above the amount, price too low too",
         .lot = &Block::auction,
         .wanted = "5",
         .minimum = "6",
         .price = "0.5",
         .messages = {MinimumAbove},
         .focused = minimum},
        {.name = "below the lot minimum, cancelled",
         .lot = &Block::lotMinimum,
         .wanted = "8",
         .minimum = "1",
         .price = "15",
         .answers = {false},
         .messages = {LotMinimum},
         .focused = wanted},
        {.name = "limit exceeded",
         .limitExceeded = true,
         .lot = &Block::auction,
         .wanted = "5",
         .minimum = "1",
         .price = "15",
         .messages = {Limit}},
        {.name = "price below 1",
         .lot = &Block::auction,
         .wanted = "5",
         .minimum = "1",
         .price = "0.99",
         .messages = {MinimumPrice},
         .focused = price},
        {.name = "price above what the server takes",
         .lot = &Block::auction,
         .wanted = "5",
         .minimum = "1",
         .price = "2000000",
         .messages = {insertRefused(QStringLiteral(
             "Waarde 2e+06 voor bidprice geweigerd: een prijs is 0 tot 1000000 per 1000"))}},
        {.name = "amount above what the server takes",
         .lot = &Block::auction,
         .wanted = "2000000",
         .minimum = "1",
         .price = "15",
         .messages = {insertRefused(QStringLiteral(
             "Waarde 2000000 voor bidamount geweigerd: een aantal is 0 tot 1000000"))}},
        {.name = "below the lot minimum, confirmed",
         .lot = &Block::lotMinimum,
         .wanted = "8",
         .minimum = "1",
         .price = "15",
         .answers = {true},
         .messages = {LotMinimum},
         .stored = true,
         .storedMinimum = 1,
         .focused = wanted},
        {.name = "the sale price typed",
         .lot = &Block::auctionWithPrice,
         .wanted = "4",
         .minimum = "2",
         .price = "12.5",
         .stored = true,
         .storedMinimum = 2,
         .focused = wanted},
        {.name = "Select lot at its price",
         .lot = &Block::select,
         .wanted = "5",
         .minimum = "1",
         .stored = true,
         .storedMinimum = 1,
         .focused = wanted},
        {.name = "bid requested",
         .lot = &Block::bidRequested,
         .wanted = "3",
         .minimum = "1",
         .price = "7.25",
         .stored = true,
         .storedMinimum = 1,
         .focused = wanted},
        // Before the direct lot's questions, after which the focus is not handed back.
        {.name = "minimum 0 with the focus in the amount",
         .lot = &Block::auctionC,
         .wanted = "3",
         .minimum = "0",
         .price = "15",
         .focusInWanted = true,
         .stored = true,
         .storedMinimum = 1,
         .focused = wanted},
        // The server takes no minimum of 0: F1 raises it to 1 wherever the focus is.
        {.name = "minimum 0 left elsewhere, a second bid",
         .lot = &Block::bidRequested,
         .wanted = "2",
         .minimum = "0",
         .price = "7.25",
         .answers = {true},
         .messages = {Existing},
         .stored = true,
         .storedMinimum = 1,
         .focused = wanted},
        {.name = "direct lot below its sale price, a second bid",
         .lot = &Block::direct,
         .wanted = "5",
         .minimum = "1",
         .price = "15",
         .answers = {true, true},
         .messages = {Notice, Existing},
         .stored = true,
         .storedMinimum = 1,
         .focused = wanted},
        // The minimum of 0 is raised to 1 as the server wants it; the lot's boxes only the
        // server holds.
        {.name = "more than the boxes, minimum 0 left elsewhere",
         .lot = &Block::auctionB,
         .wanted = "11",
         .minimum = "0",
         .price = "15",
         .messages = {insertRefused(QString(InvalidAmount))}},
        {.name = "the lowest price, 1.00",
         .lot = &Block::auction,
         .wanted = "5",
         .minimum = "1",
         .price = "1.00",
         .stored = true,
         .storedMinimum = 1,
         .focused = wanted},
        {.name = "minimum equal to the amount, a second bid",
         .lot = &Block::auctionC,
         .wanted = "4",
         .minimum = "4",
         .price = "15",
         .answers = {true},
         .messages = {Existing},
         .stored = true,
         .storedMinimum = 4,
         .focused = wanted},
    };
    startAs("koper");
    makeBlock();
    TfrmMakeBid &w = openWindow();
    // Read once: every stored bid is expected to carry this address.
    const QString address = w.rzeAdres->text();
    EXPECT_FALSE(address.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_server->command(QStringLiteral("state %1").arg(c.state));
        // The client learns the mode from the server, so the case waits up to 5 seconds for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dm().GetServerMode() == c.state; }, 5000));
        // When the flag disagrees with the case, the server is told to change the limit. The main
        // window then shows a box, which the watcher confirms, and the case waits until the flag
        // has turned and the box has closed.
        if (dm().BuyerLimitOK() == c.limitExceeded) {
            // The main window tells of the limit in a box of its own.
            const ModalWatcher confirm([](QWidget *window) {
                if (auto *box = qobject_cast<TfrmWarningMessage *>(window))
                    box->acOKExecute();
            });
            s_server->command(QStringLiteral("limit koper ") +
                              (c.limitExceeded ? QStringLiteral("T") : QStringLiteral("F")) +
                              QStringLiteral(" 150000 200000"));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return dm().BuyerLimitOK() == !c.limitExceeded && !warningOpen(); }, 5000));
        }
        // The lot id for this case, e.g. m_block.direct.
        const qint64 lot = m_block.*c.lot;
        focusLot(w, lot);
        const auto typed = [](const char *text) {
            // "12.49" is typed with the locale's decimal separator in place of the ".".
            return QString::fromLatin1(text).replace(QLatin1Char('.'), sep());
        };
        // The focus first: leaving the amount fills an empty minimum, as it does for the user.
        (c.focusInWanted ? w.edGewenstAantal : w.rzeAdres)->setFocus();
        w.edGewenstAantal->setText(typed(c.wanted));
        w.edMinimumGewenst->setText(typed(c.minimum));
        // Without a price the window's own price stays, and 30.0 is then the price expected in the
        // stored bid.
        if (c.price)
            w.edPrijs->setText(typed(c.price));
        // Counted before F1, so exactly one new bid is expected for a stored case and none
        // otherwise.
        const QList<StoredBid> before = storedBids(lot);

        // The answers are handed out in order, one for each question shown.
        const Messages messages = pressF1(w, c.answers);

        QStringList expected;
        for (const QString &m : c.messages)
            expected << shown(m);
        EXPECT_EQ(messages, expected);
        const QList<StoredBid> after = storedBids(lot);
        // ASSERT, so after.last() is read only when the count is right.
        ASSERT_EQ(after.size(), before.size() + (c.stored ? 1 : 0));
        if (c.stored) {
            // For "koper" the buyer and the commissionair are both 1. The amount is the typed
            // amount read as a whole number, and the bid is not yet sent.
            const StoredBid expectedBid{
                .supply = lot,
                .buyer = 1,
                .amount = ReadWholeNumber(QString::fromLatin1(c.wanted)).value(),
                .price = c.price ? QString::fromLatin1(c.price).toDouble() : 30.0,
                .minimum = c.storedMinimum,
                .commissionair = 1,
                .sent = false,
                .active = 1,
                .ifif = false,
                .address = address,
                .telNumber = w.rzeTelNr->text()};
            EXPECT_EQ(after.last(), expectedBid);
            // A stored bid clears the amount and the price for the next bid.
            EXPECT_EQ(w.edGewenstAantal->text(), "0");
            EXPECT_EQ(w.edPrijs->text(), "0" + sep() + "00");
        }
        if (c.stored) {
            EXPECT_TRUE(w.cxGridSupply->isAncestorOf(w.focusWidget())); // F1 ends in the grid
        } else if (c.focused) {
            // For a refused check the focus goes to the field at fault.
            EXPECT_EQ(w.focusWidget(), w.*c.focused);
        }
        // Nothing is left pending, whatever happened.
        EXPECT_FALSE(dm().tblBidsFilteredKoper().hasPendingUpdates());
        // The bid's broadcast has come back before the next case.
        ASSERT_TRUE(roundTrip(dm().AstaClientSocket1()));
    }
    // Each stored bid is in the bids dataset once, under the key the server gave it.
    Db::ClientDataSet &bids = dm().tblBidsFilteredKoper();
    // auctionB is included to show that its refused bid left no row either.
    for (qint64 lot : {m_block.direct, m_block.auctionB, m_block.auctionC}) {
        int rows = 0;
        for (bids.first(); !bids.eof(); bids.next())
            rows += bids.fieldByName(u"bidsupplyid").asInteger() == lot;
        EXPECT_EQ(rows, storedBids(lot).size()) << lot;
    }
    // The own amounts mark the lots: not yet sent, so negative.
    EXPECT_EQ(w.OwnBidAmount(int(m_block.auctionC)), -7);
    EXPECT_EQ(w.OwnBidAmount(int(m_block.auctionB)), 0); // the server took none
    EXPECT_EQ(w.OwnBidAmount(int(m_block.direct)), -10);
    EXPECT_EQ(w.OwnBidAmount(int(m_block.auction)), -5);
}

// What only the server knows refuses the bid with its reason below the window's line: the buyer's
// day limit (the flag the client checks says nothing yet) and a lot sold out meanwhile. Nothing
// is stored and nothing left pending.
TEST_F(MakeBidTest, ABidTheServerRefusesShowsItsReason)
{
    // The refuse statement makes the server turn the bid down, and the restore statement undoes
    // it.
    struct Case
    {
        const char *name;
        const char *refuse; // SQL on the server; %1: the lot
        const char *restore;
        QLatin1String reason;
    };
    // Negating the total twice gives it back, so the same statement refuses and restores.
    const Case cases[] = {
        {"past the day limit", "UPDATE TBLUSERS SET usrdaylimit = 1 WHERE usrid = 1",
         "UPDATE TBLUSERS SET usrdaylimit = 250000 WHERE usrid = 1", OwnLimitExceeded},
        {"the lot sold out meanwhile",
         "UPDATE TBLSUPPLY SET spltotalamount = -spltotalamount WHERE splid = %1",
         "UPDATE TBLSUPPLY SET spltotalamount = -spltotalamount WHERE splid = %1",
         Rules::LotProblem},
    };
    startAs("koper");
    makeBlock();
    TfrmMakeBid &w = openWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use auctionB, and neither stores a bid there, so no Existing question comes
        // in between.
        const qint64 lot = m_block.auctionB;
        const auto onServer = [&](const char *sql) {
            // %1 is replaced by the lot id.
            serverSql(QString::fromLatin1(sql).arg(lot).toUtf8().constData());
        };
        focusLot(w, lot);
        w.rzeAdres->setFocus();
        w.edGewenstAantal->setText(QStringLiteral("3"));
        w.edMinimumGewenst->setText(QStringLiteral("1"));
        w.edPrijs->setText(QStringLiteral("15"));
        onServer(c.refuse);
        const Messages messages = pressF1(w);
        // Restored straight after F1, before any check, so the next case and later tests find the
        // server's data as it was.
        onServer(c.restore);
        // The server's reason appears below the window's line, in the form the box shows.
        EXPECT_EQ(messages, Messages{shown(insertRefused(QString(c.reason)))});
        EXPECT_TRUE(storedBids(lot).isEmpty());
        EXPECT_FALSE(dm().tblBidsFilteredKoper().hasPendingUpdates());
    }
}
