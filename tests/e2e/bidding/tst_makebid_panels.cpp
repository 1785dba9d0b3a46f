/*
 * End-to-end tests of the bid entry window over the block of eight lots that makeBlock prepares.
 * They cover which lots the window lists and how its photo and filter columns behave, how the
 * channel panel, price button and entry fields follow the focused lot, and how the units and total
 * lines react to typed amounts and keys. They also check how the option check boxes change their
 * panels and come back out of OpenMakeBid, and take screenshots of three kinds of lot. Each test
 * logs in as "koper" and builds the block first, then opens the window either through openWindow
 * or through OpenMakeBid with a WhenShown hook.
 */
#include "tst_makebid_fixture.h"

#include "bidding/makebidrules.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/action.h"
#include "platform/ui/gridfilterpopup.h"
#include "platform/ui/panel.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TEST_F(MakeBidTest, TheWindowListsTheBlockOfTheCatalogueLot)
{
    startAs("koper");
    makeBlock();
    // makeBlock leaves the cursor on the auction lot, so the key is read from that row before any
    // lot changes status. It is the key the window's filter is expected to be built from.
    const BlockKey key = BlockKey::ofCurrentRow(lots());
    // An over-list lot of the block is listed for kind 2 only.
    serverSql(QStringLiteral("UPDATE TBLSUPPLY SET splstatus = 3 WHERE splid = %1")
                  .arg(m_block.auctionC)
                  .toUtf8()
                  .constData());
    // One lot of the block with a photo, one without.
    serverSql(QStringLiteral("DELETE FROM TBLSUPPLYPHOTOS WHERE pftSupplyID IN (%1, %2)")
                  .arg(m_block.auction)
                  .arg(m_block.select)
                  .toUtf8()
                  .constData());
    // Only the Select lot gets a photo row; the auction lot keeps none, so the photo column can be
    // checked both ways.
    serverSql(QStringLiteral("INSERT INTO TBLSUPPLYPHOTOS (pftSupplyID, pftImage1) VALUES (%1, "
                             "X'FFD8FFD9')")
                  .arg(m_block.select)
                  .toUtf8()
                  .constData());
    // Reloads the lots so the status and photo changes made on the server are seen by the client
    // dataset the window filters.
    ASSERT_TRUE(RefreshDataSet(&lots()));
    // Each kind gets its own window, and m_window.reset at the end of the pass destroys it before
    // the next kind opens.
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // The cursor is put back on the auction lot before each opening, since the window takes
        // its block from the current row.
        ASSERT_TRUE(LocateKey(&lots(), QStringLiteral("splid"), m_block.auction));
        TfrmMakeBid &w = openWindow(kind);
        // The window filters the shared lots dataset itself; its filter text must be the one
        // BlockFilterText builds for this kind and key.
        EXPECT_EQ(lots().filter(), BlockFilterText(kind, key));
        EXPECT_TRUE(lots().isFiltered());
        QList<qint64> listed;
        // Rows are walked in display order, and each display row's source row is mapped back to
        // its splid.
        for (int r = 0; r < w.cxGridSupply->dataRowCount(); ++r)
            listed << w.cxGridSupply
                          ->value(w.cxGridSupply->displayRow(r).sourceRow, QStringLiteral("splid"))
                          .toLongLong();
        EXPECT_TRUE(listed.contains(m_block.select));
        // The lot moved to status 3 is listed for kind 2 and absent for kind 1.
        EXPECT_EQ(listed.contains(m_block.auctionC), kind == 2);
        // The photo column shows the camera for a lot with a photo and nothing as text; its text
        // where one is written (export, print) is "True".
        const GridSnapshot shot = w.cxGridSupply->snapshot();
        // The photo column must be the first one, since the row checks below read column 0.
        ASSERT_EQ(shot.columns.value(0).fieldName, QStringLiteral("FotoGrootte"));
        for (const GridSnapshot::Row &row : shot.rows) {
            const qint64 lot =
                w.cxGridSupply->value(row.sourceRow, QStringLiteral("splid")).toLongLong();
            if (lot != m_block.select && lot != m_block.auction)
                continue;
            const bool photo = lot == m_block.select;
            // As text, a lot with a photo gives "True" and a lot without one gives an empty
            // string.
            EXPECT_EQ(row.texts.value(0), photo ? QStringLiteral("True") : QString()) << lot;
            // Column 0 always has an image slot; it is a null image when the lot has no photo.
            ASSERT_FALSE(row.images.isEmpty()) << lot;
            EXPECT_EQ(row.images.value(0).isNull(), !photo) << lot;
        }
        // The grower column offers no filter list; the size column does.
        for (const char *field : {"Kweker2", "sizename"}) {
            const int column = w.cxGridSupply->columnByField(QString::fromLatin1(field));
            ASSERT_GE(column, 0) << field;
            // A popup is made as a child of the grid only for a column that offers a filter list.
            // It is deleted at once so the next field's findChild cannot see it.
            w.cxGridSupply->showFilterPopup(column);
            auto *popup = w.cxGridSupply->findChild<GridFilterPopup *>();
            EXPECT_EQ(popup != nullptr, std::string(field) == "sizename") << field;
            delete popup;
        }
        // The block label shows the block the window was opened on.
        EXPECT_TRUE(w.rzlActiefBlok->text().startsWith(QStringLiteral(" BLOK = ")));
        EXPECT_EQ(w.windowTitle(),
                  main().windowTitle()); // the caption follows the status
        // The close button carries its key in the caption.
        EXPECT_EQ(w.btnClose->text(), "F12 : TERUG");
        // F2 and F6 do nothing; Enter in the grid moves to the wanted amount.
        w.cxGridSupply->view()->setFocus();
        // Neither key may close the window.
        QTest::keyClick(&w, Qt::Key_F2);
        QTest::keyClick(&w, Qt::Key_F6);
        EXPECT_TRUE(w.isVisible());
        // Return is sent to the grid view itself, not to the window.
        QTest::keyClick(w.cxGridSupply->view(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w.edGewenstAantal);
        // Closes this kind's window before the next pass creates another.
        m_window.reset();
    }
}

TEST_F(MakeBidTest, ChannelPanelPriceButtonAndFieldsFollowTheFocusedLot)
{
    const struct
    {
        // A pointer to a member of Block, so each case names one lot of the fixture's block.
        qint64 MakeBidTest::Block::*lot;
        const char *channel; // nullptr: the panel is hidden; "&&" shows as one ampersand
        const char *price;   // the price field after focusing; "." stands for the separator
        bool priceEnabled;
        bool minimumEnabled;
        const char *priceButton; // nullptr: hidden
    } cases[] = {
        {&Block::auctionWithPrice, "VEILING && PRIJS", "0", true, true, "12.50"},
        {&Block::auction, nullptr, "0", true, true, nullptr},
        {&Block::direct, "ZELMAR DIRECT", "20.00", true, false, nullptr},
        {&Block::bidRequested, "BOD GEVRAAGD", "0", true, false, nullptr},
        {&Block::select, "ZELMAR SELECT", "30.00", false, false, nullptr},
    };
    startAs("koper");
    makeBlock();
    TfrmMakeBid &w = openWindow();
    // Puts the locale's decimal point in place of '.', so "12.50" becomes "12,50" where the
    // separator is a comma.
    const auto typed = [](const char *text) {
        return QString::fromLatin1(text).replace(QLatin1Char('.'), sep());
    };
    for (const auto &c : cases) {
        focusLot(w, m_block.*c.lot);
        SCOPED_TRACE(m_block.*c.lot);
        // The plain auction lot without a sale price shows no channel panel.
        EXPECT_EQ(w.pnlTrade->isVisible(), c.channel != nullptr);
        if (c.channel) {
            EXPECT_EQ(w.pnlTrade->caption(), QString::fromLatin1(c.channel));
        }
        // Direct and Select lots start with their sale price in the field. The auction lot with a
        // price starts at "0", and its price is offered on the button instead.
        EXPECT_EQ(w.edPrijs->text(), typed(c.price));
        EXPECT_EQ(w.edGewenstAantal->text(), "0");
        // The price can't be edited for the Select lot. The minimum is editable only for the two
        // auction lots.
        EXPECT_EQ(w.edPrijs->isEnabled(), c.priceEnabled);
        EXPECT_EQ(w.edMinimumGewenst->isEnabled(), c.minimumEnabled);
        EXPECT_EQ(w.btnPrice->isVisible(), c.priceButton != nullptr);
        if (c.priceButton) {
            EXPECT_EQ(w.btnPrice->text(), typed(c.priceButton));
            // Clicking the button copies the lot's sale price into the price field.
            w.btnPrice->click();
            EXPECT_EQ(w.edPrijs->text(), typed(c.priceButton));
        }
    }
}

TEST_F(MakeBidTest, UnitsTotalWarningAndTheKeysOfTheEntryFields)
{
    startAs("koper");
    makeBlock();
    TfrmMakeBid &w = openWindow();
    // With the last box holding 100, the lot's total is 9 x 250 + 100 = 2350.
    focusLot(w, m_block.auction); // 10 boxes of 250, the last holding 100
    EXPECT_EQ(w.edMaxFust->text(), "10");
    EXPECT_EQ(w.edFustInhoud->text(), "250");
    const struct
    {
        // Each case names the amount of boxes wanted, the price typed, whether the amount warning
        // shows, and the expected units and total lines.
        const char *wanted;
        const char *price;
        bool warning;
        const char *units; // the units line; "" empty
        const char *total; // "." stands for the separator
    } cases[] = {
        {"10", "40", false, "FUST INHOUD x FUSTEN = 2350", "TOTAAL BEDRAG = € 94.00"},
        {"9", "40", false, "FUST INHOUD x FUSTEN = 2250", "TOTAAL BEDRAG = € 90.00"},
        {"4", "1.5", false, "FUST INHOUD x FUSTEN = 1000", "TOTAAL BEDRAG = €  1.50"},
        {"11", "40", true, "", ""},
        {"abc", "40", true, "", ""},
        {"", "40", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wanted);
        // Each case sets the price before the amount, so the lines are checked once both fields
        // hold the case's values.
        w.edPrijs->setText(QString::fromLatin1(c.price).replace(QLatin1Char('.'), sep()));
        // Ten boxes count the short last box, giving 2350. The total is units x price / 1000: 2350
        // x 40 / 1000 = 94.00. Nine full boxes give 2250 and 90.00, and four give 1000 x 1.5 /
        // 1000 = 1.50, shown padded after the euro sign. Eleven boxes or a non-number show the
        // warning and empty both lines; an empty amount empties them without the warning.
        w.edGewenstAantal->setText(QString::fromLatin1(c.wanted));
        EXPECT_EQ(w.lblAmountError->isVisible(), c.warning);
        EXPECT_EQ(w.lblAantalEenheden->text(), QString::fromLatin1(c.units));
        EXPECT_EQ(w.lblTotaalPrijs->text(),
                  QString::fromUtf8(c.total).replace(QLatin1Char('.'), sep()));
    }

    // The minimum follows a smaller amount, and leaving the amount makes a minimum of 0 one.
    w.edMinimumGewenst->setText(QStringLiteral("8"));
    // An amount of 5 under a minimum of 8 pulls the minimum down to 5.
    w.edGewenstAantal->setText(QStringLiteral("5"));
    EXPECT_EQ(w.edMinimumGewenst->text(), "5");
    w.edMinimumGewenst->setText(QStringLiteral("0"));
    // Focus enters the amount and then leaves it, so the amount's leave handling runs and raises
    // the minimum of 0 to 1.
    w.edGewenstAantal->setFocus();
    w.edPrijs->setFocus();
    EXPECT_EQ(w.edMinimumGewenst->text(), "1");

    // Ctrl+R: all boxes in the amount, 1 in the minimum, nothing in the price.
    const struct
    {
        // A pointer to one of the window's line edits, so one loop can try the key in each field.
        QLineEdit *TfrmMakeBid::*field;
        const char *before;
        const char *after;
    } keys[] = {{&TfrmMakeBid::edGewenstAantal, "3", "10"},
                {&TfrmMakeBid::edMinimumGewenst, "3", "1"},
                {&TfrmMakeBid::edPrijs, "3", "3"}};
    for (const auto &k : keys) {
        QLineEdit *edit = w.*k.field;
        edit->setText(QString::fromLatin1(k.before));
        edit->setFocus();
        // Ctrl+R puts the lot's 10 boxes in the amount and 1 in the minimum, and leaves the price
        // unchanged.
        QTest::keyClick(edit, Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), k.after) << edit->objectName().toStdString();
    }
    // "," and "." in the price give the separator.
    w.edPrijs->clear();
    // The comma is typed key by key, so the field's key handling turns it into the locale
    // separator.
    QTest::keyClicks(w.edPrijs, QStringLiteral("12,5"));
    EXPECT_EQ(w.edPrijs->text(), "12" + sep() + "5");
}

TEST_F(MakeBidTest, OptionBoxesComeInFillTheirPanelsAndGoBackOut)
{
    startAs("koper");
    makeBlock();
    // Packaging 9995 gives auctionB the amount-without-boxes case checked below.
    serverSql(QStringLiteral("UPDATE TBLSUPPLY SET splemballage = '9995' WHERE splid = %1")
                  .arg(m_block.auctionB)
                  .toUtf8()
                  .constData());
    ASSERT_TRUE(RefreshDataSet(&lots()));
    ASSERT_TRUE(LocateKey(&lots(), QStringLiteral("splid"), m_block.auction));
    // Passed in as the starting state of the three option boxes; OpenMakeBid writes the boxes'
    // final state back into them.
    bool quality = true;
    bool percentage = false;
    bool requested = true;
    // Runs while OpenMakeBid's modal window is shown, and ends it with Escape.
    const WhenShown<TfrmMakeBid> onWindow([&](TfrmMakeBid &w) {
        EXPECT_TRUE(w.isMaximized());
        EXPECT_FALSE(w.btnEndUser->isVisible()); // for a commissionair only
        EXPECT_FALSE(w.btnTempEndUser->isVisible());
        EXPECT_TRUE(w.cbKWL->isChecked());
        EXPECT_TRUE(w.memKwl->isEnabled());
        EXPECT_FALSE(w.memKwl->toPlainText().isEmpty());
        // Percentage starts off, so the percentage line shows dashes and the bid line shows amount
        // and price.
        EXPECT_EQ(w.rzlBiedPercentage->text(), "--- %");
        EXPECT_EQ(w.lblBidAmount->text(), "0");
        EXPECT_EQ(w.lblBidPrice->text(), "0" + sep() + "00");
        // Turning the percentage box on fetches a percentage from the server straight away, so the
        // dashes are replaced by a value followed by " %".
        w.cbBiedPercentage->click(); // asks the server at once
        EXPECT_TRUE(w.rzlBiedPercentage->text().endsWith(QStringLiteral(" %")));
        EXPECT_NE(w.rzlBiedPercentage->text(), "--- %");
        // Turning the requested box off shows "-" for the bid amount and price.
        w.cbGevraagd->click();
        EXPECT_EQ(w.lblBidAmount->text(), "-");
        EXPECT_EQ(w.lblBidPrice->text(), "-");
        // Turning the quality box off empties and disables its memo.
        w.cbKWL->click();
        EXPECT_TRUE(w.memKwl->toPlainText().isEmpty());
        EXPECT_FALSE(w.memKwl->isEnabled());
        // A packaging from 9995 asks for an amount without boxes.
        focusLot(w, m_block.auctionB);
        // For that lot the amount label drops the word for boxes and the units line is hidden.
        EXPECT_EQ(w.lblGewenstAantal->text(), "GEWENST AANTAL");
        EXPECT_FALSE(w.lblAantalEenheden->isVisible());
        focusLot(w, m_block.auction);
        EXPECT_EQ(w.lblGewenstAantal->text(), "GEWENST AANTAL FUSTEN");
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    // After the Escape, OpenMakeBid still returns true and reports quality off, percentage on and
    // requested off, the states left by the three clicks.
    EXPECT_TRUE(OpenMakeBid(1, quality, percentage, requested));
    EXPECT_FALSE(quality);
    EXPECT_TRUE(percentage);
    EXPECT_FALSE(requested);
}

TEST_F(MakeBidTest, ScreenshotsOfAnAuctionLotWithPriceASelectLotAndABidRequestedLot)
{
    startAs("koper");
    makeBlock();
    TfrmMakeBid &w = openWindow();
    // Each shot names a lot of the block and the screenshot's file name.
    const struct
    {
        qint64 Block::*lot;
        const char *name;
    } shots[] = {{&Block::auctionWithPrice, "makebid-auction-price"},
                 {&Block::select, "makebid-select"},
                 {&Block::bidRequested, "makebid-bid-requested"}};
    for (const auto &s : shots) {
        focusLot(w, m_block.*s.lot);
        // Every shot has the same amount and minimum, with focus in the amount field.
        w.edGewenstAantal->setText(QStringLiteral("4"));
        w.edMinimumGewenst->setText(QStringLiteral("1"));
        w.edGewenstAantal->setFocus();
        saveScreenshot(w, QString::fromLatin1(s.name));
    }
}
