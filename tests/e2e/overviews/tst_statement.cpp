/*
 * Drives the purchase statement window of the started program for a buyer and for commissionairs.
 * It checks rows, title, footer, colouring, key commands and printing against counts read straight
 * from the server's database. Each test logs in and opens the window through openStatement, which
 * sets the period from day number end−21 to the catalogue's day. The counts use the same days
 * through inPeriod(). Modal dialogs are answered by WhenShown or ModalWatcher handlers set up
 * before the key that opens them. printForAll gathers progress captions and names a temporary PDF
 * when the file dialog asks.
 */
#include "e2e/overviews/tst_overviews_fixture.h"

#include "common/unProgress.h"
#include "overviews/unCommissionairTotal.h"
#include "overviews/unDagStaatAankoop.h"
#include "overviews/unDateSelections.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/panel.h"
#include "support/readback.h"
#include "support/screenshot.h"

#include <QFileDialog>
#include <QPrintPreviewDialog>

namespace {

class StatementTest : public OverviewsTest
{
protected:
    void SetUp() override
    {
        OverviewsTest::SetUp();
        // The printing tests write their PDFs into this temporary directory.
        ASSERT_TRUE(m_files.isValid());
    }

    // The last three weeks up to the catalogue's day.
    Rtl::DateTime m_start;
    Rtl::DateTime m_end;
    void setPeriod()
    {
        // wholeDays drops the time of day, so both ends are whole day numbers; e.g. a catalogue
        // day 45000 gives the period 44979 to 45000.
        m_end = Rtl::DateTime::fromDays(dm().CatalogDate().wholeDays());
        m_start = Rtl::DateTime::fromDays(m_end.days - 21);
    }
    QString inPeriod() const
    {
        // The CAST drops the time of the sell date, and BETWEEN includes both ends, so a sale late
        // on the last day still counts.
        return QStringLiteral(" AND CAST(s.splselldate AS INTEGER) BETWEEN %1 AND %2")
            .arg(int(m_start.days))
            .arg(int(m_end.days));
    }

    // The statement as the menu opens it for the logged-in user, shown without a modal loop.
    std::unique_ptr<TfrmDagStaatAankoop> openStatement(int buyer)
    {
        setPeriod();
        auto window = std::make_unique<TfrmDagStaatAankoop>();
        window->SetCommissionair(dm().Session().IsCommissionair());
        window->SetBuyerID(buyer);
        window->RefreshDataSet(m_start, m_end);
        // The window gets a single 1280x800 monitor when it asks, so its layout does not follow
        // the test machine's screens.
        window->SetMonitorQuery([] { return QList<QSize>{QSize(1280, 800)}; });
        window->show();
        window->activateWindow();
        // Key clicks go to the active window, so the tests need it active before sending keys.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    QString title() const
    {
        return QStringLiteral("DAGSTAAT AANKOOP, PERIODE : ") + Rtl::formatDate(m_start) +
               QStringLiteral(" - ") + Rtl::formatDate(m_end);
    }

    // F7 with the PDF file named when asked (no printer here); the progress captions seen.
    QStringList printForAll(TfrmDagStaatAankoop &window, const QString &pdf)
    {
        QStringList captions;
        // Each state change of the transaction list, while a progress form exists, records that
        // form's title; one end buyer's load may add the same caption more than once.
        QObject::connect(&dm().spGetTransactionListBuyer(), &Db::ClientDataSet::stateChanged,
                         &window, [&captions] {
                             if (frmProgress())
                                 captions << frmProgress()->pnlTitle->caption();
                         });
        // MayShow lets the run pass when no file is asked for. When the dialog does show, it gets
        // the PDF path and is accepted.
        const WhenShown<QFileDialog> onDialog(
            [&](QFileDialog &dialog) {
                if (QWidget *focused = dialog.focusWidget())
                    focused->clearFocus();
                dialog.selectFile(pdf);
                static_cast<QDialog &>(dialog).accept();
            },
            ModalWatch::MayShow);
        // keyClick returns only after the print run and its modal dialogs have finished, so the
        // captions are complete here.
        QTest::keyClick(&window, Qt::Key_F7);
        // removeDuplicates keeps the first of each, so the list holds one caption per end buyer in
        // run order.
        captions.removeDuplicates();
        return captions;
    }

    QTemporaryDir m_files;
};

TEST_F(StatementTest, ABuyerSeesHisOwnPurchasesAndNoCommissionairCommands)
{
    startAs("koper");
    const auto window = openStatement(Buyer);
    EXPECT_EQ(window->PNLTITLE->caption(), title());
    DataGrid &grid = *window->cxGrid;
    const qint64 expected = purchases(QStringLiteral("t.trabuyerid = 1") + inPeriod());
    // The demo must hold purchases in the period, or the row count check below would pass on an
    // empty grid.
    ASSERT_GT(expected, 0);
    EXPECT_EQ(grid.dataRowCount(), expected);
    EXPECT_EQ(dm().spGetTransactionListBuyer().params().paramByName(u"@BuyerID").asInteger(),
              Buyer);
    // Sorted on the date; the amount summed in the footer; a rest above 0 on light blue.
    const int rest = grid.columnByField(QStringLiteral("REST"));
    const int amount = grid.columnByField(QStringLiteral("AANTAL"));
    double sum = 0;
    int restCells = 0;
    for (int row = 0; row < grid.dataRowCount(); ++row) {
        // Display rows map to source rows, so the order is checked on display order while values
        // are read from the source.
        const int source = grid.displayRow(row).sourceRow;
        if (row > 0) {
            EXPECT_LE(grid.value(grid.displayRow(row - 1).sourceRow, 0).toDateTime(),
                      grid.value(source, 0).toDateTime());
        }
        sum += grid.value(source, amount).toDouble();
        const bool positive = grid.value(source, rest).toInt() > 0;
        restCells += positive;
        // Exactly RGB 183,183,255 marks a positive rest, and a cell with a rest of 0 or less must
        // not have it.
        EXPECT_EQ(grid.cellStyle(row, rest).background == QColor(183, 183, 255), positive);
    }
    EXPECT_GT(restCells, 0) << "the demo holds purchases with a rest";
    // The footer shows the sum as a whole number, e.g. 12.0 and 30.0 give "42".
    EXPECT_EQ(grid.footerText(amount), QString::number(qint64(sum)));
    for (ActionButton *b : {window->btnEindkoper, window->btnTotal, window->btnTotalPrint})
        EXPECT_FALSE(b->isVisible());
    const int before = grid.dataRowCount();
    // For a plain buyer, F5 to F7 open no dialog and leave the rows as they were.
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) {
        QTest::keyClick(window.get(), key);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(grid.dataRowCount(), before);
}

// A commissionair's statement is that of his selected end buyer, whatever id it was opened with.
TEST_F(StatementTest, ACommissionairSeesHisEndBuyersStatement)
{
    // The settings select end buyer 5 before login, so the statement opened with the
    // commissionair's id loads buyer 5.
    writeSettings("[Koper]\r\neindgebruiker=5\r\n");
    startAs("commissionair");
    const auto window = openStatement(Commissionair);
    EXPECT_EQ(dm().spGetTransactionListBuyer().params().paramByName(u"@BuyerID").asInteger(), 5);
    EXPECT_EQ(window->cxGrid->dataRowCount(),
              purchases(QStringLiteral("t.trabuyerid = 5") + inPeriod()));
    EXPECT_TRUE(window->btnTotalPrint->isVisible());
    // The preview's title names the end buyer whose statement it is.
    {
        // The block ends the preview handler before the title check; the title the F2 print set
        // stays on the link.
        const WhenShown<QPrintPreviewDialog> onPreview(
            [](QPrintPreviewDialog &preview) { preview.reject(); });
        QTest::keyClick(window.get(), Qt::Key_F2);
    }
    EXPECT_EQ(window->dxComponentPrinter1Link1.title,
              "OVERZICHT AANKOPEN\r\n\r\nEXPORT HOLLAND BULBS, EHB\r\n");
}

// Without an end buyer the choice comes first: cancelled, the window has no rows and no title;
// chosen, the statement is his.
TEST_F(StatementTest, ACommissionairWithoutEndBuyerChoosesFirst)
{
    startAs("commissionair");
    {
        // Cancelling the end buyer choice leaves the window without a title and without rows.
        const WhenShown<TfrmEindGebruikers> onDialog(cancel);
        const auto window = openStatement(Commissionair);
        EXPECT_TRUE(window->PNLTITLE->caption().isEmpty());
        EXPECT_EQ(window->cxGrid->dataRowCount(), 0);
    }
    // The entry in the choice dialog selects the end buyer with id 6, as checked below.
    const WhenShown<TfrmEindGebruikers> onDialog(enterIn(true, "103"));
    const auto window = openStatement(Commissionair);
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 6);
    EXPECT_EQ(window->PNLTITLE->caption(), title());
    EXPECT_EQ(window->cxGrid->dataRowCount(),
              purchases(QStringLiteral("t.trabuyerid = 6") + inPeriod()));
    EXPECT_EQ(window->lblUser->text(), expectedUserLine("BLOEMENHANDEL FLORA, BHF"));
}

// F7 prints the statement of every end buyer with purchases into one PDF, asking once, each
// titled with its end buyer; afterwards the end buyer selected before is selected again.
TEST_F(StatementTest, PrintForAllEndBuyersWritesEachStatementAndKeepsTheEndBuyer)
{
    // pdftotext is needed to read the PDF back.
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    writeSettings("[Koper]\r\neindgebruiker=5\r\n");
    startAs("commissionair");
    const auto window = openStatement(Commissionair);
    const QString line = window->lblUser->text();
    const QString pdf = m_files.filePath("dagstaten.pdf");
    const QStringList captions = printForAll(*window, pdf);

    Db::ClientDataSet &endBuyers = dm().SpOverviewSubNrsByUserID();
    QStringList printed;
    QStringList expectedCaptions;
    for (endBuyers.first(); !endBuyers.eof(); endBuyers.next()) {
        const QString name = endBuyers.fieldByName(u"usrname").asString();
        const int id = int(endBuyers.fieldByName(u"snrenduserid").asInteger());
        // The "&" is doubled so the caption shows it once rather than as a mnemonic marker.
        if (endBuyers.recNo() < endBuyers.recordCount() - 1) // the last shows no progress
            expectedCaptions << QStringLiteral("OPVRAGEN DAGSTAAT : ") +
                                    QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only end buyers with purchases in the period get a statement in the PDF.
        if (purchases(QStringLiteral("t.trabuyerid = %1").arg(id) + inPeriod()) > 0)
            printed << name + QStringLiteral(", ") +
                           endBuyers.fieldByName(u"usrinitials").asString();
    }
    // At least two statements are needed for the order check below to mean anything.
    ASSERT_GE(printed.size(), 2);
    EXPECT_EQ(captions, expectedCaptions);
    const QString text = pdfPages(pdf).join(QLatin1Char('\n'));
    EXPECT_EQ(text.count(QStringLiteral("OVERZICHT AANKOPEN")), printed.size());
    // Each name must be found at or after the previous one. A missing name (-1) fails, and
    // std::max keeps the search from moving back.
    qsizetype at = 0;
    for (const QString &name : printed) {
        const qsizetype found = text.indexOf(name, at);
        EXPECT_GE(found, at) << name.toStdString();
        at = std::max(at, found);
    }

    // After the run the selection, the user line and the query parameter are as before F7, and no
    // progress form is left.
    EXPECT_TRUE(dm().Session().EndBuyerChosen());
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 5);
    EXPECT_EQ(window->lblUser->text(), line);
    EXPECT_EQ(dm().spGetTransactionListBuyer().params().paramByName(u"@BuyerID").asInteger(), 5);
    EXPECT_EQ(frmProgress(), nullptr);
}

// The end buyer's "&" shows once in the progress caption, so it is doubled there; a commissionair
// without an end buyer still has none after the run.
TEST_F(StatementTest, PrintForAllDoublesTheAmpersandAndLeavesNoEndBuyerChosen)
{
    startAs("commissionair2"); // end buyers "BLOEM & BOL EXPORT" and one more, no purchases
    QStringList shown;
    // Records each modal window's class. It cancels the end buyer choice and answers the warning
    // with F12.
    ModalWatcher watcher([&](QWidget *window) {
        shown << QString::fromLatin1(window->metaObject()->className());
        if (auto *dialog = qobject_cast<TfrmEindGebruikers *>(window))
            cancel(*dialog);
        else if (auto *box = qobject_cast<TfrmWarningMessage *>(window))
            QTest::keyClick(box, Qt::Key_F12);
    });
    const auto window = openStatement(18);
    const QStringList captions = printForAll(*window, m_files.filePath("geen.pdf"));
    EXPECT_EQ(captions, QStringList{"OPVRAGEN DAGSTAAT : BLOEM && BOL EXPORT"});
    EXPECT_FALSE(dm().Session().EndBuyerChosen());
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 0);
    // The choice at the opening, the choice of the reload after the run, then the question.
    EXPECT_EQ(shown,
              (QStringList{"TfrmEindGebruikers", "TfrmEindGebruikers", "TfrmWarningMessage"}));
    // The run printed nothing, so no file was written.
    EXPECT_FALSE(QFileInfo::exists(m_files.filePath("geen.pdf")));
}

// Without any purchase in the period nothing is printed and the question to change the period
// is asked; OK opens the period picker.
TEST_F(StatementTest, PrintForAllWithoutPurchasesAsksForAnotherPeriod)
{
    writeSettings("[Koper]\r\neindgebruiker=5\r\n");
    startAs("commissionair");
    const auto window = openStatement(Commissionair);
    // A day with no transactions, so F7 finds nothing to print.
    const Rtl::DateTime empty = Rtl::DateTime::fromDate(QDate(2001, 1, 1));
    window->RefreshDataSet(empty, empty);
    QString question;
    const WhenShown<TfrmWarningMessage> onQuestion([&](TfrmWarningMessage &box) {
        question = box.memWarning->toPlainText().trimmed();
        QTest::keyClick(&box, Qt::Key_F2);
    });
    // The picker comes once the question has closed.
    const WhenShown<TfrmPeriodSelection> onPicker(
        [](TfrmPeriodSelection &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    // The file dialog is rejected if it appears, and it must not.
    const WhenShown<QFileDialog> noFile([](QFileDialog &dialog) { dialog.reject(); },
                                        ModalWatch::MayShow);
    QTest::keyClick(window.get(), Qt::Key_F7);
    EXPECT_FALSE(noFile.shown());
    EXPECT_EQ(question, "ER ZIJN BINNEN DE PERIODE 01-01-2001 TOT 01-01-2001 GEEN TRANSACTIES "
                        "GEMAAKT VOOR UW EINDKOPERS!\n\nWENST U DE PERIODE NU TE WIJZIGEN?");
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 5);
}

// F6: the commission totals of all end buyers over the statement's period, with the number of
// rows and the amount in the footer.
TEST_F(StatementTest, CommissionTotalsOfAllEndBuyers)
{
    writeSettings("[Koper]\r\neindgebruiker=5\r\n");
    startAs("commissionair");
    const auto window = openStatement(Commissionair);
    // The total of all transactions of the end buyers of user 2 in the period; the footer's amount
    // column must match it.
    const qint64 amount = serverValue(
        QStringLiteral("SELECT SUM(t.traamount) FROM TBLTRANSACTIONS t JOIN TBLSUPPLY s ON s.splid "
                       "= t.trasupplyid WHERE t.traamount > 0 AND t.trabuyerid IN (SELECT "
                       "snrenduserid FROM TBLSUBNUMBERS WHERE snruserid = 2)") +
        inPeriod());
    ASSERT_GT(amount, 0);
    int rows = -1;
    QString footerCount;
    QString footerAmount;
    QString caption;
    const WhenShown<TfrmTotalCommissionair> onTotals([&](TfrmTotalCommissionair &totals) {
        caption = totals.PNLTITLE->caption();
        rows = totals.cxGrid->dataRowCount();
        // Column 0's footer counts the rows, and column 4's sums the amount.
        footerCount = totals.cxGrid->footerText(0);
        footerAmount = totals.cxGrid->footerText(4);
        EXPECT_TRUE(totals.isMaximized());
        QTest::keyClick(&totals, Qt::Key_Escape);
    });
    QTest::keyClick(window.get(), Qt::Key_F6);
    EXPECT_EQ(caption, QStringLiteral("TOTAALLIJST ALLE EINDKOPERS, PERIODE : ") +
                           Rtl::formatDate(m_start) + QStringLiteral(" - ") +
                           Rtl::formatDate(m_end));
    EXPECT_GT(rows, 0);
    EXPECT_EQ(footerCount, QString::number(rows));
    EXPECT_EQ(footerAmount, QString::number(amount));
    // The totals query is closed once the totals window has gone.
    EXPECT_FALSE(dm().spGetCommissionairTotal().isActive());
}

TEST_F(StatementTest, ShowDagStaatAankoopOpensLoadedAndMaximised)
{
    startAs("koper");
    setPeriod();
    int rows = -1;
    const WhenShown<TfrmDagStaatAankoop> onWindow([&](TfrmDagStaatAankoop &window) {
        rows = window.cxGrid->dataRowCount();
        EXPECT_TRUE(window.isMaximized());
        EXPECT_EQ(window.acExport->text(), "F3 : EXCEL");
        QTest::keyClick(&window, Qt::Key_F12);
    });
    // ShowDagStaatAankoop returns true once the window has loaded and closed; the handler read its
    // rows before F12 closed it.
    EXPECT_TRUE(ShowDagStaatAankoop(Buyer, m_start, m_end));
    EXPECT_EQ(rows, purchases(QStringLiteral("t.trabuyerid = 1") + inPeriod()));
}

TEST_F(StatementTest, StatementAndTotalsScreenshot)
{
    // End buyer 4 is selected so the screenshots show his statement.
    writeSettings("[Koper]\r\neindgebruiker=4\r\n");
    startAs("commissionair");
    showMain();
    const auto window = openStatement(Commissionair);
    EXPECT_TRUE(saveScreenshot(*window, QStringLiteral("statement")));
    const WhenShown<TfrmTotalCommissionair> onTotals([](TfrmTotalCommissionair &totals) {
        EXPECT_TRUE(saveScreenshot(totals, QStringLiteral("commission-totals")));
        QTest::keyClick(&totals, Qt::Key_Escape);
    });
    // The handler saves the totals screenshot and closes the window with Escape, which ends the
    // test.
    QTest::keyClick(window.get(), Qt::Key_F6);
}

} // namespace
