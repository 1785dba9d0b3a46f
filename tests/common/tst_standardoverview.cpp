/*
 * Checks TfrmStandardOverview, a standard window over a grid with a print command (F2) and an
 * Excel export command (F3). The fixture fills a model with three bids, sets it on cxGrid, adds
 * three columns bound by field name and sets the report title. Each test then drives the window by
 * keys and answers the dialogs it opens through WhenShown callbacks. exportTo checks the save
 * dialog's settings and waits for its selection to settle before accepting it. Written files are
 * read back with xlrdCells and xlrdText, and the printed preview with pdfPages and pdfinfo.
 */
#include "common/unStandaardOverview.h"

#include "support/modalwindow.h"
#include "support/readback.h"

#include "common/formstyle.h"
#include "common/unWarningMessage.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// An overview of three bids, grouped by cultivar with one group collapsed.
class OverviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The header labels are the field names that addColumn binds each grid column to.
        m_model.setHorizontalHeaderLabels({"bidid", "cltdescription", "bidamount"});
        const QList<QStringList> rows = {{"11", "TULIPA APELDOORN", "25"},
                                         {"12", "TULIPA APELDOORN", "40"},
                                         {"13", "NARCISSUS TETE A TETE", "7"}};
        for (const QStringList &row : rows) {
            QList<QStandardItem *> items;
            for (const QString &text : row)
                items << new QStandardItem(text);
            m_model.appendRow(items);
        }
        m_window.cxGrid->setModel(&m_model);
        addColumn("BOD", "bidid", 60);
        addColumn("CULTIVAR", "cltdescription", 200);
        addColumn("AANTAL", "bidamount", 80);
        // The title that F2ShowsThePreviewOfTheReportWithItsTitle expects on the printed page.
        m_window.dxComponentPrinter1Link1.title = "NIET GEACCEPTEERDE BIEDINGEN";
    }

    // Adds a grid column showing the model column whose header equals field, under caption, width
    // pixels wide.
    void addColumn(const QString &caption, const QString &field, int width)
    {
        GridColumn column;
        column.caption = caption;
        column.fieldName = field;
        column.width = width;
        m_window.cxGrid->addColumn(column);
    }

    // Runs F3 and chooses fileName in the save dialog; beforeAccept runs just before the choice is
    // confirmed.
    void exportTo(const QString &fileName, const std::function<void()> &beforeAccept = {})
    {
        const WhenShown<QFileDialog> onDialog([&](QFileDialog &dialog) {
            // The saved name gets .xls when typed without it, which
            // ExportToANewFileAsksNothingAndCancelWritesNothing relies on.
            EXPECT_EQ(dialog.defaultSuffix(), "xls");
            EXPECT_EQ(dialog.nameFilters(), QStringList{"Excel bestanden (*.xls)"});
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            dialog.selectFile(fileName);
            if (beforeAccept)
                beforeAccept();
            // The kept dialog's file list loads by itself and may select an earlier file again.
            const auto bare = [](const QString &f) {
                // Both sides are compared without the suffix, so "nieuw" matches "nieuw.xls" once
                // the dialog adds the extension.
                return f.endsWith(".xls") ? f.chopped(4) : f;
            };
            // Waits up to five seconds for the dialog's own file list to stop changing the
            // selection.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const QStringList chosen = dialog.selectedFiles();
                    return chosen.size() == 1 && bare(chosen[0]) == bare(fileName);
                },
                5000));
            static_cast<QDialog &>(dialog).accept();
        });
        // The key click reaches the window's F3 command only while the window is active.
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        QTest::keyClick(&m_window, Qt::Key_F3);
    }

    QStandardItemModel m_model;
    TfrmStandardOverview m_window;
};

TEST_F(OverviewWindow, CommandsAndButtonsStandInTheirOrder)
{
    const QList<Action *> actions = m_window.alKweker->actions();
    // Three commands: the base's close command first, then the overview's two.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(0), m_window.acClose);
    EXPECT_EQ(actions.at(1)->text(), "F2 : AFDRUKKEN");
    EXPECT_EQ(actions.at(2)->text(), "F3 : EXPORT EXCEL");

    QStringList shown;
    // Walks the toolbar layout in order and keeps only the action buttons, ignoring spacers and
    // other widgets.
    for (int i = 0; i < m_window.RzToolbar1->layout()->count(); ++i) {
        if (auto *b =
                qobject_cast<ActionButton *>(m_window.RzToolbar1->layout()->itemAt(i)->widget()))
            shown << b->text();
    }
    // The close button stays last, although its command comes first.
    EXPECT_EQ(shown, QStringList({"F2 : AFDRUKKEN", "F3 : EXPORT EXCEL", "F12 : AFSLUITEN"}));
}

TEST_F(OverviewWindow, ExportToAnExistingFileAnsweredWithF12WritesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("biedingen.xls");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Known old content, so the test can tell whether the export wrote to the file.
        f.write("oud");
    }
    m_window.show();
    QString question;
    const WhenShown<TfrmWarningMessage> onQuestion([&](TfrmWarningMessage &box) {
        question = box.memWarning->toPlainText();
        // F12 answers the overwrite question with no.
        QTest::keyClick(&box, Qt::Key_F12);
    });
    exportTo(file);
    // The question has an empty first line and shows the path in capitals.
    EXPECT_EQ(question, "\nBESTAAND BESTAND OVERSCHRIJVEN?\n\n" + file.toUpper());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "oud");
}

TEST_F(OverviewWindow, ExportToAnExistingFileAnsweredWithF2OrEnterOverwritesIt)
{
    QTemporaryDir dir;
    // Groups by the cultivar column (index 1), which adds a group row for each cultivar.
    m_window.cxGrid->groupBy(1);
    m_window.cxGrid->expandAll();
    m_window.cxGrid->setGroupExpanded(0, false); // "NARCISSUS..." sorts first and stays collapsed
    m_window.show();
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_Return}) {
        // A folder per round: the file list of the dialog, which the window keeps, holds no file
        // of the round before to select again.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::number(key)));
        const QString file = dir.filePath(QString("%1/biedingen.xls").arg(key));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("oud");
        }
        const WhenShown<TfrmWarningMessage> onQuestion(
            [key](TfrmWarningMessage &box) { QTest::keyClick(&box, key); });
        exportTo(file);

        // Every row as shown, as text: the collapsed group's rows stay out.
        const QJsonArray cells = xlrdCells(file);
        // Five rows: the header, two group rows, and bids 11 and 12; bid 13 is left out because
        // its group is collapsed.
        ASSERT_EQ(cells.size(), 5);
        EXPECT_EQ(xlrdText(cells, 0, 0), "BOD");
        EXPECT_EQ(xlrdText(cells, 0, 2), "AANTAL");
        // A group row carries the group's value in its first cell, with more text around it, hence
        // contains.
        EXPECT_TRUE(xlrdText(cells, 1, 0).contains("NARCISSUS TETE A TETE"));
        EXPECT_TRUE(xlrdText(cells, 2, 0).contains("TULIPA APELDOORN"));
        EXPECT_EQ(xlrdText(cells, 3, 0), "11");
        // Row 4 is bid 12; column 2 holds its amount.
        EXPECT_EQ(xlrdText(cells, 4, 2), "40");
        // Each cell is an array whose first element is xlrd's cell type, and 1 is text, so even
        // numbers are written as text.
        EXPECT_EQ(cells.at(4).toArray().at(2).toArray().at(0).toInt(), 1); // a text cell
    }
}

TEST_F(OverviewWindow, ExportToANewFileAsksNothingAndCancelWritesNothing)
{
    QTemporaryDir dir;
    m_window.show();
    {
        // MayShow lets the test pass when no box appears; if one does, OK closes it so the test
        // cannot hang.
        const WhenShown<TfrmWarningMessage> box([](TfrmWarningMessage &b) { b.acOKExecute(); },
                                                ModalWatch::MayShow);
        exportTo(dir.filePath("nieuw")); // the dialog adds the extension
        EXPECT_FALSE(box.shown()) << "success shows nothing";
    }
    // Four rows: the header and all three bids, since nothing is grouped here.
    EXPECT_EQ(xlrdCells(dir.filePath("nieuw.xls")).size(), 4);
    // No dialog or box is left open after the export.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    {
        const WhenShown<QFileDialog> onDialog([](QFileDialog &dialog) { dialog.reject(); });
        QTest::keyClick(&m_window, Qt::Key_F3);
    }
    // After the cancel, the folder holds only the file from the first export.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"nieuw.xls"});
}

// The folder goes away between the choice and the writing (a memory stick pulled out): the buyer
// is told that no file was written instead of hearing nothing.
TEST_F(OverviewWindow, AFailedExportShowsTheExportsWarning)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("stick");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("biedingen.xls");
    m_window.show();
    QString warning;
    const WhenShown<TfrmWarningMessage> onWarning([&](TfrmWarningMessage &box) {
        warning = box.memWarning->toPlainText();
        box.acOKExecute();
    });
    // The folder is removed after the name is chosen and before the window writes, so the write
    // fails.
    exportTo(file, [&] { ASSERT_TRUE(QDir(folder).removeRecursively()); });
    EXPECT_TRUE(warning.contains("EXPORT NAAR EXCEL MISLUKT!")) << warning.toStdString();
    // A failed write leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(OverviewWindow, F2ShowsThePreviewOfTheReportWithItsTitle)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("voorbeeld.pdf");
    m_window.show();
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    // What the preview shows, printed from the preview to a PDF file.
    const WhenShown<QPrintPreviewDialog> onPreview([pdf](QPrintPreviewDialog &dialog) {
        // Printing the preview's own printer to a PDF captures exactly the pages the preview laid
        // out.
        QPrinter *printer = dialog.printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        auto *view = dialog.findChild<QPrintPreviewWidget *>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->orientation(), QPageLayout::Landscape);
        view->print();
        // Closing the preview ends its modal loop, so the F2 key click returns.
        dialog.reject();
    });
    QTest::keyClick(&m_window, Qt::Key_F2);

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains("NIET GEACCEPTEERDE BIEDINGEN"));
    EXPECT_TRUE(pages.first().contains("TULIPA APELDOORN"));
    EXPECT_TRUE(pages.first().contains("AANTAL"));

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    // A landscape letter page: 792 points wide and 612 points high.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("792 x 612 pts (letter)"));
}

} // namespace

namespace {

// In a window under the common style, whose Enter moves on in the window's own fields, Enter in
// the export dialog's name field saves once a name is typed, as in any save dialog.
TEST_F(OverviewWindow, EnterInTheStyledExportDialogSavesTheTypedName)
{
    QTemporaryDir dir;
    // Under the common style, Enter moves focus through the window's fields, which is why the
    // dialog's behaviour is checked here.
    ApplyFormStyle(&m_window);
    m_window.show();
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    const QString file = dir.filePath("dagstaat");
    const WhenShown<QFileDialog> onDialog([&](QFileDialog &dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto *name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(name, nullptr) << "the name field has the focus";
        // Selects any suggested name so that the typed path replaces it.
        name->selectAll();
        QTest::keyClicks(name, file);
        // Enter in the name field must accept the dialog, not move to the next field.
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::keyClick(&m_window, Qt::Key_F3);
    // The dialog added .xls; four rows are the header and the three ungrouped bids.
    EXPECT_EQ(xlrdCells(file + ".xls").size(), 4);
}

} // namespace
