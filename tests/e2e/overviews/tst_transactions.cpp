/*
 * End-to-end checks of the transaction overview window and its query against the running server.
 * Each test logs in through the fixture, opens TfrmViewTransactions over the started program and
 * compares the grid or the overview query with the fixture's purchases count for a matching SQL
 * condition. The tests cover the owner choices (own rows, a chosen end buyer, all bought through
 * the commissionair's bids) and the sale-date filter. They also cover silent keys, price and total
 * formatting, the Excel export and its refusal for a subscriber, the open routine and a
 * screenshot. Session state such as the chosen end buyer carries over between steps inside a test,
 * so the order of steps matters.
 */
#include "e2e/overviews/tst_overviews_fixture.h"

#include "data/unSession.h"
#include "data/unTransactions.h"
#include "data/unUser.h"
#include "overviews/unViewTransactions.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/datefield.h"
#include "platform/ui/panel.h"
#include "support/readback.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QToolButton>

namespace {

class TransactionsTest : public OverviewsTest
{
protected:
    // The window shown over the started program, active, with its first query run.
    std::unique_ptr<TfrmViewTransactions> openWindow()
    {
        auto window = std::make_unique<TfrmViewTransactions>();
        // Hands the window a single 1280x800 monitor to fit itself to, so its size does not depend
        // on the machine's screens.
        window->SetMonitorQuery([] { return QList<QSize>{QSize(1280, 800)}; });
        window->show();
        window->activateWindow();
        // An EXPECT rather than an ASSERT because gtest's fatal assertions only compile in
        // functions that return void, and this one returns the window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    // The grid lists exactly the purchases that meet condition, and every row is one of them.
    void expectRows(TfrmViewTransactions &window, const QString &condition, const char *field,
                    int id, int day)
    {
        Db::ClientDataSet &q = dmTransactions->qryTransactionOverview();
        // Stops the check when the query is closed, because walking the rows of an inactive
        // dataset says nothing; the failure prints the query's SQL.
        ASSERT_TRUE(q.isActive()) << q.sqlText().toStdString();
        // The grid's row count must match the server's count for the same condition, so missing
        // rows and extra rows both fail here.
        EXPECT_EQ(window.cxGridTransactions->dataRowCount(), purchases(condition))
            << condition.toStdString();
        // Walks every row of the query: the owner column must hold id and the amount must be
        // positive.
        for (q.first(); !q.eof(); q.next()) {
            EXPECT_EQ(q.fieldByName(QString::fromLatin1(field)).asInteger(), id);
            EXPECT_GT(q.fieldByName(u"traamount").asInteger(), 0);
            // A day of 0 means no date filter. Otherwise the float sale date is truncated to whole
            // days, so 45000.5 compares as 45000.
            if (day != 0) {
                EXPECT_EQ(int(q.fieldByName(u"splselldate").asFloat()), day);
            }
        }
    }
};

// Every choice of the window against the server's view: own rows, an end buyer's, all of the
// commissionair, each with and without a sale date.
TEST_F(TransactionsTest, EachChoiceListsItsPurchases)
{
    startAs("commissionair");
    showMain();
    // End buyer 4 is the one the dialog selects below through sub number 101, as the user line
    // check confirms.
    const int endBuyer = 4;
    const int day = busiestDayOf(endBuyer);
    ASSERT_GT(day, 0);
    // Appended to an owner condition, it keeps only the rows whose sale date falls on that whole
    // day.
    const QString onDay = QStringLiteral(" AND CAST(s.splselldate AS INTEGER) = %1").arg(day);
    const QString own = QStringLiteral("t.trabuyerid = %1").arg(Commissionair);
    const QString his = QStringLiteral("t.trabuyerid = %1").arg(endBuyer);
    const QString all = QStringLiteral("b.bidcommissionair = %1").arg(Commissionair);
    // These preconditions make each step distinguishable: the end buyer has rows on the chosen
    // day, and the commissionair's total exceeds the end buyer's alone.
    ASSERT_GT(purchases(his + onDay), 0);
    ASSERT_GT(purchases(all), purchases(his));

    const auto window = openWindow();
    // The window opens on the catalog date and lists the user's own rows of that day.
    const int catalogDay = dm().CatalogDate().wholeDays();
    EXPECT_EQ(window->dtSellDate->date().wholeDays(), catalogDay);
    expectRows(*window,
               own + QStringLiteral(" AND CAST(s.splselldate AS INTEGER) = %1").arg(catalogDay),
               "trabuyerid", Commissionair, catalogDay);

    // Without a sale date, the date field is empty and every day's rows are listed.
    window->btnNoSellDate->click();
    EXPECT_TRUE(window->dtSellDate->isEmpty());
    expectRows(*window, own, "trabuyerid", Commissionair, 0);

    {
        // The watcher lives only for this block, so it handles just the dialog that F8 opens. The
        // dialog gets sub number 101 typed and confirmed.
        const WhenShown<TfrmEindGebruikers> onDialog(enterIn(true, "101"));
        QTest::keyClick(window.get(), Qt::Key_F8);
    }
    EXPECT_EQ(window->lblUser->text(), expectedUserLine("TUINCENTRUM GROENRIJK, TGR"));
    expectRows(*window, his, "trabuyerid", endBuyer, 0);

    // Adding half a day puts the time at midday, so the date field's day is exactly day whatever
    // its rounding.
    window->dtSellDate->setDate(Rtl::DateTime::fromDays(day + 0.5));
    expectRows(*window, his + onDay, "trabuyerid", endBuyer, day);

    // The checkbox switches the owner to every purchase through the commissionair's bids while the
    // date filter stays.
    window->cbCommissionair->click();
    expectRows(*window, all + onDay, "bidcommissionair", Commissionair, day);
    window->dtSellDate->clear();
    expectRows(*window, all, "bidcommissionair", Commissionair, 0);
    // Unchecking returns to the chosen end buyer's rows, so the end-buyer choice survived the
    // switch.
    window->cbCommissionair->click();
    expectRows(*window, his, "trabuyerid", endBuyer, 0);
}

// The overview's query as the data layer reads it from the session, without the window: the
// buyer the session works for (the user himself, then his chosen end buyer) or everything bought
// through the commissionair's bids; on one sale day or on all.
TEST_F(TransactionsTest, TheQueryReadsThePurchasesOfWhomTheSessionWorksFor)
{
    startAs("commissionair");
    const int endBuyer = 4;
    const int day = busiestDayOf(endBuyer);
    ASSERT_GT(day, 0);
    // Midday again, so QDate and the whole-day number name the same day.
    const QDate date = Rtl::DateTime::fromDays(day + 0.5).date();
    // Each owner's rows differ from the others'.
    ASSERT_GT(purchases(QStringLiteral("b.bidcommissionair = %1").arg(Commissionair)),
              purchases(QStringLiteral("t.trabuyerid = %1").arg(endBuyer)));
    // One query setup. The end buyer is chosen in the session first, then the overview opens for
    // owner, on the day or on all days.
    struct Case
    {
        const char *name;
        int endBuyer; // chosen before the query; 0: none
        TransactionOwner owner;
        bool onDay;
        const char *condition; // over the transaction (t) and its bid (b); %1 the owner's id
        const char *field;     // the query's column that holds the owner's id
        int id;
    };
    // The fourth case has an end buyer chosen and the fifth has none. Both expect the
    // commissionair's full set, so that owner ignores the end-buyer choice.
    const Case cases[] = {
        {"own purchases", 0, TransactionOwner::Buyer, false, "t.trabuyerid = %1", "trabuyerid",
         Commissionair},
        {"the end buyer's", endBuyer, TransactionOwner::Buyer, false, "t.trabuyerid = %1",
         "trabuyerid", endBuyer},
        {"the end buyer's on a day", endBuyer, TransactionOwner::Buyer, true, "t.trabuyerid = %1",
         "trabuyerid", endBuyer},
        {"all of the commissionair", endBuyer, TransactionOwner::Commissionair, false,
         "b.bidcommissionair = %1", "bidcommissionair", Commissionair},
        {"all of the commissionair on a day", 0, TransactionOwner::Commissionair, true,
         "b.bidcommissionair = %1", "bidcommissionair", Commissionair},
    };
    TSession &session = dm().Session();
    Db::ClientDataSet &q = dmTransactions->qryTransactionOverview();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The session keeps its choice from the previous case, so each case sets or resets it
        // explicitly before the query opens.
        if (c.endBuyer != 0) {
            TUser chosen;
            chosen.SetUserID(c.endBuyer);
            session.SelectEndBuyer(chosen);
        } else {
            session.ResetEndBuyer();
        }
        // A null QDate asks for all sale days.
        dmTransactions->OpenOverview(session, c.owner, c.onDay ? date : QDate());
        QString condition = QString::fromLatin1(c.condition).arg(c.id);
        if (c.onDay)
            condition += QStringLiteral(" AND CAST(s.splselldate AS INTEGER) = %1").arg(day);
        EXPECT_EQ(q.recordCount(), purchases(condition)) << condition.toStdString();
        for (q.first(); !q.eof(); q.next()) {
            EXPECT_EQ(q.fieldByName(QString::fromLatin1(c.field)).asInteger(), c.id);
            EXPECT_GT(q.fieldByName(u"traamount").asInteger(), 0);
            if (c.onDay) {
                EXPECT_EQ(int(q.fieldByName(u"splselldate").asFloat()), day);
            }
        }
    }
}

// Keys the design holds without a handler do nothing; the same end buyer again or a cancelled
// choice neither reloads nor changes the header.
TEST_F(TransactionsTest, SilentKeysAndAnUnchangedEndBuyerLeaveTheWindowAsItWas)
{
    startAs("commissionair");
    showMain();
    const auto window = openWindow();
    Db::ClientDataSet &q = dmTransactions->qryTransactionOverview();
    // Counts each state change into a non-inactive state, so any reopening of the overview query
    // would raise it above zero.
    int opened = 0;
    QObject::connect(
        &q, &Db::ClientDataSet::stateChanged, window.get(),
        [&](Db::DataSetState state) { opened += state != Db::DataSetState::Inactive; });
    const QString line = window->lblUser->text();
    // F1, F2, F4 and Alt+F are keys the design holds without a handler. Each must leave the window
    // shown with no modal box open.
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_F1), QKeyCombination(Qt::Key_F2), QKeyCombination(Qt::Key_F4),
          QKeyCombination(Qt::ALT, Qt::Key_F)}) {
        QTest::keyClick(window.get(), key.key(), key.keyboardModifiers());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    {
        // The end-buyer dialog is cancelled with F12, so nothing is chosen.
        const WhenShown<TfrmEindGebruikers> onDialog(cancel);
        QTest::keyClick(window.get(), Qt::Key_F8);
    }
    // Neither the keys nor the cancelled choice may reopen the query or alter the user line.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(window->lblUser->text(), line);
}

TEST_F(TransactionsTest, PriceAndTotalTextsAndTheBlindGrower)
{
    startAs("koper");
    // Clears the price of one positive-amount transaction, so exactly one listed row has a null
    // price, as nullPrices checks below.
    serverSql("UPDATE TBLTRANSACTIONS SET traprice = NULL WHERE traid = (SELECT MIN(traid) FROM "
              "TBLTRANSACTIONS WHERE trabuyerid = 1 AND traamount > 0)");
    const auto window = openWindow();
    // All sale days, so the rows include the blind lots and the cleared price.
    window->dtSellDate->clear();
    DataGrid &grid = *window->cxGridTransactions;
    ASSERT_GT(grid.dataRowCount(), 0);
    // Column indices come from the grid's field names, so a reordered design does not break the
    // loop.
    const int price = grid.columnByField(QStringLiteral("traprice"));
    const int salePrice = grid.columnByField(QStringLiteral("Verkoopprijs"));
    const int total = grid.columnByField(QStringLiteral("TOTAALBEDRAG"));
    const int grower = grid.columnByField(QStringLiteral("Kweker"));
    const int blind = grid.columnByField(QStringLiteral("splblind"));
    int nullPrices = 0;
    int blindRows = 0;
    for (int row = 0; row < grid.dataRowCount(); ++row) {
        // Maps a shown row to its source row, because value and displayText index the underlying
        // rows.
        const GridRowRef ref = grid.displayRow(row);
        // The sale price shows as the price does.
        for (const int column : {price, salePrice}) {
            const QVariant value = grid.value(ref.sourceRow, column);
            const QString text = grid.displayText(ref.sourceRow, column);
            if (value.isNull()) {
                // Only the price column is counted. A null sale price must still show as empty
                // text.
                nullPrices += column == price ? 1 : 0;
                EXPECT_TRUE(text.isEmpty());
            } else {
                EXPECT_GE(text.size(), 5);
                // The shown text, trimmed, must equal the locale's two-decimal form, e.g. 12.5 as
                // "12.50" in an English locale.
                EXPECT_EQ(text.trimmed(), QLocale().toString(value.toDouble(), 'f', 2));
            }
        }
        // The total must show as an optional minus, digits, a dot or comma, and two decimals.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+[.,]\\d\\d$"))
                        .match(grid.displayText(ref.sourceRow, total))
                        .hasMatch());
        // A blind lot must not reveal its grower.
        if (grid.value(ref.sourceRow, blind).toBool()) {
            ++blindRows;
            EXPECT_TRUE(grid.displayText(ref.sourceRow, grower).isEmpty());
        }
    }
    EXPECT_EQ(nullPrices, 1);
    EXPECT_GT(blindRows, 0) << "the demo buyer has bought blind lots";

    // A day without purchases totals as the rows' amounts show, not ".00".
    window->dtSellDate->setDate(Rtl::DateTime::fromDate(QDate(2099, 1, 1)));
    ASSERT_EQ(grid.dataRowCount(), 0);
    // With no rows the footer total still shows "0.00".
    EXPECT_EQ(grid.footerText(total), QStringLiteral("0.00"));
}

TEST_F(TransactionsTest, ASubscriberHasNoExcelButtonAndTheExportRefusesHim)
{
    startAs("abonnee");
    const auto window = openWindow();
    // A subscriber gets print and preview but no Excel button.
    EXPECT_FALSE(window->BtnSave->isVisible());
    EXPECT_TRUE(window->BtnPrint->isVisible());
    EXPECT_TRUE(window->BtnPrintPreview->isVisible());
    const WhenShown<QFileDialog> onDialog([](QFileDialog &dialog) { dialog.reject(); },
                                          ModalWatch::MayShow);
    // Calls the handler directly, which the hidden button cannot do. No file dialog may follow.
    window->BtnSaveClick();
    EXPECT_FALSE(onDialog.shown());
}

TEST_F(TransactionsTest, ExportWritesNativeNumbersAndDates)
{
    startAs("koper");
    const auto window = openWindow();
    window->dtSellDate->clear();
    ASSERT_GT(window->cxGridTransactions->dataRowCount(), 0);
    // The temporary folder and the exported file are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath("transacties.xls");
    {
        const WhenShown<QFileDialog> onDialog([&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.defaultSuffix(), "xls");
            if (QWidget *focused = dialog.focusWidget())
                focused->clearFocus();
            dialog.selectFile(file);
            // QFileDialog's accept is not public, so it is called through QDialog. The call still
            // dispatches virtually to the file dialog's own accept.
            static_cast<QDialog &>(dialog).accept();
        });
        window->BtnSave->click();
    }
    // Each cell reads back as a pair of xlrd type and value, so at(0) of a cell is its type.
    const QJsonArray cells = xlrdCells(file);
    ASSERT_FALSE(cells.isEmpty());
    // Row 0 holds the captions; xlrd's types: 1 text, 2 number, 3 date.
    const QJsonArray first = cells.at(1).toArray();
    EXPECT_EQ(xlrdText(cells, 0, 0), "VERKOOPDATUM");
    // The sale date must be stored as a date cell, not as text.
    EXPECT_EQ(first.at(0).toArray().at(0).toInt(), 3) << "the sale date as a date";
    EXPECT_EQ(xlrdText(cells, 0, 1), "PARTIJ");
    EXPECT_EQ(first.at(1).toArray().at(0).toInt(), 2) << "the lot as a number";
}

// The open routine closes and opens the transactions dataset around the window and closes it
// after; the query stays open with its last text.
TEST_F(TransactionsTest, ShowTransactionsReopensTheTransactionsAroundTheWindow)
{
    startAs("koper");
    Db::ClientDataSet &transactions = dm().tblTransactionsFilteredKoper();
    // The buyer's transactions dataset is open after the start, before the routine runs.
    ASSERT_TRUE(transactions.isActive());
    bool openMeanwhile = false;
    QString title;
    // Runs while the window is shown. It records whether the transactions are open and the title,
    // then closes the window with F12.
    const WhenShown<TfrmViewTransactions> onWindow([&](TfrmViewTransactions &window) {
        openMeanwhile = transactions.isActive();
        title = window.PNLTITLE->caption();
        EXPECT_TRUE(window.isMaximized());
        QTest::keyClick(&window, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowTransactions());
    EXPECT_TRUE(openMeanwhile);
    EXPECT_EQ(title, "TRANSACTIE OVERZICHT");
    // After the window closes, the transactions dataset is closed while the overview query stays
    // active.
    EXPECT_FALSE(transactions.isActive());
    EXPECT_TRUE(dmTransactions->qryTransactionOverview().isActive());
}

TEST_F(TransactionsTest, TransactionOverviewScreenshot)
{
    startAs("commissionair");
    showMain();
    const auto window = openWindow();
    {
        const WhenShown<TfrmEindGebruikers> onDialog(enterIn(true, "101"));
        QTest::keyClick(window.get(), Qt::Key_F8);
    }
    // Whole-day value without the midday offset; the date field takes the day.
    window->dtSellDate->setDate(Rtl::DateTime::fromDays(busiestDayOf(4)));
    EXPECT_TRUE(saveScreenshot(*window, QStringLiteral("transactions")));
}

} // namespace
