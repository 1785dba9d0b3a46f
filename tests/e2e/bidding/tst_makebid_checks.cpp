#include "tst_makebid_fixture.h"

#include "platform/db/clientdataset.h"
#include "support/roundtrip.h"

#include <QPushButton>

namespace {

const char StatePhase[] = "BIED FASE IS NIET ACTIEF!\r\nENKEL BIEDINGEN OP XBQ-DIRECT KUNNEN "
                          "MOMENTEEL WORDEN AANGEMAAKT!";
const char SalePrice[] = "DE INGEGEVEN BIEDPRIJS MOET GELIJK ZIJN AAN DE VERKOOPPRIJS!";
const char InvalidAmount[] = "AANTAL GEWENST IS ONGELDIG, OF GROTER DAN HET AANTAL BESCHIKBAAR!";
const char InvalidMinimum[] = "EEN ONGELDIG MINIMUM GEWENST INGEGEVEN!";
const char MinimumAbove[] = "HET MINIMUM GEWENST DIENT KLEINER OF GELIJK TE "
                            "ZIJN AAN HET GEWENST AANTAL!";
const char LotMinimum[] = "HET GEVRAAGD AANTAL VOLDOET NIET AAN DE MININUM AFNAME VAN 10\r\n\r\n"
                          "Bij afname onder het minimum aantal zijn de vrachtkosten voor de "
                          "koper!\r\n\r\nBent u zeker?";
const char Limit[] = "Uw limiet is overschreden. U kunt geen nieuwe biedingen plaatsen";
const char MinimumPrice[] = "Er geldt een algehele minimumprijs van 1 euro per 1000";
const char Notice[] = "Uw bod is geldig tot de eerst komende match";
const char InsertFailed[] = "Er is een fout opgetreden bij het plaatsen van uw bod";
const char Existing[] = "Er is al een bod gemaakt op deze aanvoer regel\r\nWilt u toch dit "
                        "nieuwe bod toevoegen?";

bool warningOpen()
{
    return qobject_cast<TfrmWarningMessage *>(QApplication::activeModalWidget()) != nullptr;
}

// A message as the box shows it: in capitals, one line break for each.
QString shown(const QString &text)
{
    QString t = text.toUpper();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

} // namespace

// Every check of F1 in its order with its message, for the buyer "koper", and what the server
// stores when all pass.
TEST_F(MakeBidTest, ChecksRefuseInTheirOrderWithTheirMessagesAndAPassedBidIsStoredOnce)
{
    using Edit = QLineEdit *TfrmMakeBid::*;
    struct Case
    {
        const char *name;
        int state;
        bool limitExceeded;
        qint64 Block::*lot;
        const char *wanted;
        const char *minimum;
        const char *price; // nullptr: as the window set it; "." stands for the separator
        bool focusInWanted;
        QList<bool> answers;
        QList<const char *> messages;
        bool stored;
        int storedMinimum;
        Edit focused; // the field that has the focus afterwards; nullptr: not
                      // checked
    };
    const Edit wanted = &TfrmMakeBid::edGewenstAantal;
    const Edit minimum = &TfrmMakeBid::edMinimumGewenst;
    const Edit price = &TfrmMakeBid::edPrijs;
    // clang-format off
    const Case cases[] = {
        {"auction lot while matching", 2, false, &Block::auction, "5", "1", "15", false, {},
         {StatePhase}, false, 0, nullptr},
        {"auction lot while inactive, wrong price too", 0, false, &Block::auctionWithPrice, "5",
         "1", "12.49", false, {}, {StatePhase}, false, 0, nullptr},
        {"auction lot in the trading period", 3, false, &Block::lotMinimum, "5", "1", "15", false,
         {}, {StatePhase}, false, 0, nullptr},
        {"direct lot in the trading period goes on", 3, false, &Block::direct, "5", "1", "20",
         false, {}, {}, true, 1, wanted},
        {"price differs from the sale price", 1, false, &Block::auctionWithPrice, "5", "1",
         "12.49", false, {}, {SalePrice}, false, 0, price},
        {"price differs, amount invalid too", 1, false, &Block::auctionWithPrice, "0", "1", "12",
         false, {}, {SalePrice}, false, 0, price},
        {"empty amount", 1, false, &Block::auction, "", "1", "15", false, {}, {InvalidAmount},
         false, 0, wanted},
        {"amount 0", 1, false, &Block::auction, "0", "0", "15", false, {}, {InvalidAmount},
         false, 0, wanted},
        {"amount 5.5", 1, false, &Block::auction, "5.5", "1", "15", false, {}, {InvalidAmount},
         false, 0, wanted},
        {"empty minimum", 1, false, &Block::auction, "5", "", "15", false, {}, {InvalidMinimum},
         false, 0, minimum},
        {"minimum -1", 1, false, &Block::auction, "5", "-1", "15", false, {}, {InvalidMinimum},
         false, 0, minimum},
        {"minimum 2.5", 1, false, &Block::auction, "5", "2.5", "15", false, {}, {InvalidMinimum},
         false, 0, minimum},
        {"minimum above the amount, price too low too", 1, false, &Block::auction, "5", "6",
         "0.5", false, {}, {MinimumAbove}, false, 0, minimum},
        {"below the lot minimum, cancelled", 1, false, &Block::lotMinimum, "8", "1", "15", false,
         {false}, {LotMinimum}, false, 0, wanted},
        {"limit exceeded", 1, true, &Block::auction, "5", "1", "15", false, {}, {Limit}, false, 0,
         nullptr},
        {"price below 1", 1, false, &Block::auction, "5", "1", "0.99", false, {}, {MinimumPrice},
         false, 0, price},
        {"price above what the server takes", 1, false, &Block::auction, "5", "1", "2000000",
         false, {}, {InsertFailed}, false, 0, nullptr},
        {"amount above what the server takes", 1, false, &Block::auction, "2000000", "1", "15",
         false, {}, {InsertFailed}, false, 0, nullptr},
        {"below the lot minimum, confirmed", 1, false, &Block::lotMinimum, "8", "1", "15", false,
         {true}, {LotMinimum}, true, 1, wanted},
        {"the sale price typed", 1, false, &Block::auctionWithPrice, "4", "2", "12.5", false, {},
         {}, true, 2, wanted},
        {"Select lot at its price", 1, false, &Block::select, "5", "1", nullptr, false, {}, {},
         true, 1, wanted},
        {"bid requested", 1, false, &Block::bidRequested, "3", "1", "7.25", false, {}, {}, true,
         1, wanted},
        {"direct lot below its sale price, a second bid", 1, false, &Block::direct, "5", "1",
         "15", false, {true, true}, {Notice, Existing}, true, 1, wanted},
        {"more than the boxes, minimum 0 left elsewhere", 1, false, &Block::auctionB, "11", "0",
         "15", false, {}, {}, true, 0, wanted},
        {"minimum 0 with the focus in the amount", 1, false, &Block::auctionC, "3", "0", "15",
         true, {}, {}, true, 1, wanted},
        {"the lowest price, 1.00", 1, false, &Block::auction, "5", "1", "1.00", false, {}, {},
         true, 1, wanted},
        {"minimum equal to the amount, a second bid", 1, false, &Block::auctionC, "4", "4", "15",
         false, {true}, {Existing}, true, 4, wanted},
    };
    // clang-format on
    startAs("koper");
    makeBlock();
    TfrmMakeBid &w = openWindow();
    const QString address = w.rzeAdres->text();
    EXPECT_FALSE(address.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_server->command(QStringLiteral("state %1").arg(c.state));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dm().GetServerMode() == c.state; }, 5000));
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
        const qint64 lot = m_block.*c.lot;
        focusLot(w, lot);
        const auto typed = [](const char *text) {
            return QString::fromLatin1(text).replace(QLatin1Char('.'), sep());
        };
        w.edGewenstAantal->setText(typed(c.wanted));
        w.edMinimumGewenst->setText(typed(c.minimum));
        if (c.price)
            w.edPrijs->setText(typed(c.price));
        (c.focusInWanted ? w.edGewenstAantal : w.rzeAdres)->setFocus();
        const QList<StoredBid> before = storedBids(lot);

        const Messages messages = pressF1(w, c.answers);

        QStringList expected;
        for (const char *m : c.messages)
            expected << shown(QString::fromUtf8(m));
        EXPECT_EQ(messages, expected);
        const QList<StoredBid> after = storedBids(lot);
        ASSERT_EQ(after.size(), before.size() + (c.stored ? 1 : 0));
        if (c.stored) {
            const StoredBid expectedBid{lot,
                                        1,
                                        ReadWholeNumber(QString::fromLatin1(c.wanted)).value(),
                                        c.price ? QString::fromLatin1(c.price).toDouble() : 30.0,
                                        c.storedMinimum,
                                        1,
                                        false,
                                        1,
                                        false,
                                        address,
                                        w.rzeTelNr->text()};
            EXPECT_EQ(after.last(), expectedBid);
            EXPECT_EQ(w.edGewenstAantal->text(), "0");
            EXPECT_EQ(w.edPrijs->text(), "0" + sep() + "00");
        }
        if (c.stored) {
            EXPECT_TRUE(w.cxGridSupply->isAncestorOf(w.focusWidget())); // F1 ends in the grid
        } else if (c.focused) {
            EXPECT_EQ(w.focusWidget(), w.*c.focused);
        }
        // Nothing is left pending, whatever happened.
        EXPECT_FALSE(dm().tblBidsFilteredKoper().hasPendingUpdates());
        // The bid's broadcast has come back before the next case.
        ASSERT_TRUE(roundTrip(dm().AstaClientSocket1()));
    }
    // Each stored bid is in the bids dataset once, under the key the server gave it.
    Db::ClientDataSet &bids = dm().tblBidsFilteredKoper();
    for (qint64 lot : {m_block.direct, m_block.auctionB}) {
        int rows = 0;
        for (bids.first(); !bids.eof(); bids.next())
            rows += bids.fieldByName(u"bidsupplyid").asInteger() == lot;
        EXPECT_EQ(rows, storedBids(lot).size()) << lot;
    }
    // The own amounts mark the lots: not yet sent, so negative.
    EXPECT_EQ(w.OwnBidAmount(int(m_block.auctionB)), -11);
    EXPECT_EQ(w.OwnBidAmount(int(m_block.direct)), -10);
    EXPECT_EQ(w.OwnBidAmount(int(m_block.auction)), -5);
}
