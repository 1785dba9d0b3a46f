/*
 * Tests PrintReport, PrintRun and ReportDocument by printing GridSnapshot data to PDF and reading
 * the text back through pdfPages(), one string per page. Dialogs that printing opens are answered
 * by WhenShown watchers, which run a handler when a dialog of their type appears; blocks limit
 * each watcher's life so every dialog meets the intended handler. lots() builds grouped snapshots
 * whose texts are unique, so each row can be counted in the output, and catalogueSettings()
 * supplies a title and page texts with placeholders. PDF tests skip where pdftotext or pdftoppm is
 * missing, and direct-print tests skip where a printer exists.
 */
#include "platform/ui/printreport.h"
#include "platform/ui/printrun.h"
#include "platform/ui/reportdocument.h"
#include "support/modalwindow.h"
#include "support/readback.h"
#include "support/screenshot.h"
#include "support/tabwalk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The field name is the lower-case caption, so a column made as "PARTIJ" has the field partij.
GridSnapshot::Column column(const QString &caption, int width,
                            Qt::Alignment alignment = Qt::AlignLeft)
{
    GridSnapshot::Column c;
    c.caption = caption;
    c.fieldName = caption.toLower();
    c.width = width;
    c.alignment = alignment;
    return c;
}

// Lots grouped by cultivar: `groups` groups of `perGroup` rows, each row with a unique lot text.
GridSnapshot lots(int groups, int perGroup)
{
    // For lots(6, 25) this gives six group rows and 150 data rows with lot texts P00000 to P00149.
    // The five-digit padding keeps one lot text from being part of another, which the counting
    // test relies on.
    GridSnapshot g;
    g.columns = {column("PARTIJ", 60), column("CULTIVAR", 140), column("MAAT", 60),
                 column("AANTAL", 60, Qt::AlignRight), column("PRIJS", 60, Qt::AlignRight)};
    g.groupLevels = 1;
    int lot = 0;
    for (int gi = 0; gi < groups; ++gi) {
        GridSnapshot::Row group;
        group.kind = GridSnapshot::Row::Kind::Group;
        // The group text carries its index and row count, so each group text is unique as well.
        group.text = QStringLiteral("CULTIVAR : Soort%1 (%2)").arg(gi).arg(perGroup);
        g.rows << group;
        for (int i = 0; i < perGroup; ++i, ++lot) {
            GridSnapshot::Row r;
            r.texts = {QStringLiteral("P%1").arg(lot, 5, 10, QChar('0')),
                       QStringLiteral("Soort%1").arg(gi), "12/+", QString::number(10 + lot),
                       QStringLiteral("%1.50").arg(lot)};
            // sourceRow numbers the data rows across all groups and skips the group rows.
            r.sourceRow = lot;
            g.rows << r;
        }
    }
    g.hasFooter = true;
    // The footer has text only under AANTAL, so finding it in a PDF shows that footers were
    // printed.
    g.footerTexts = {"", "", "", "SOM-AANTAL", ""};
    return g;
}

ReportSettings catalogueSettings()
{
    ReportSettings s;
    // The title has an empty line between its two lines, written with CR LF.
    s.title = "OVERZICHT AANKOPEN\r\n\r\nJansen, JJ";
    s.pageSize = QPageSize(QPageSize::A4);
    s.pageHeader.center = "CATALOGUS";
    // Bracketed texts are placeholders expanded per page; ReportDocument.PageTextPlaceholders
    // lists what they become.
    s.pageHeader.right = "[Date & Time Printed]";
    s.pageFooter.right = "[Page #] van [Total Pages]";
    // The job name shows up again in the preview dialog's title.
    s.jobName = "BIEDINGEN";
    return s;
}

class PrintReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every PDF check reads its text through pdftotext, so the fixture skips the test rather
        // than fail when that tool is absent.
        if (!havePdfToText())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(m_dir.isValid());
    }
    QTemporaryDir m_dir;
};

TEST_F(PrintReportTest, PdfHoldsTitleOnceEveryRowAndNumberedPages)
{
    const GridSnapshot grid = lots(6, 25);
    const QString file = m_dir.filePath("lots.pdf");
    QString error;
    // Returns the page count, or 0 on failure with the reason written to error.
    const int pages = PrintReport::printToPdf(grid, catalogueSettings(), file, &error);
    ASSERT_GT(pages, 1) << error.toStdString();

    const QStringList text = pdfPages(file);
    ASSERT_EQ(text.size(), pages);
    const QString all = text.join('\n');
    // The title is printed once, on the first page only, not on every page.
    EXPECT_EQ(all.count("OVERZICHT AANKOPEN"), 1);
    EXPECT_TRUE(text.first().contains("OVERZICHT AANKOPEN"));
    EXPECT_TRUE(text.first().contains("Jansen, JJ"));
    for (const GridSnapshot::Row &r : grid.rows) {
        // Group rows are keyed by their text and data rows by their lot text. Each must appear
        // exactly once, so no row is lost or printed twice across page breaks.
        const QString key = r.kind == GridSnapshot::Row::Kind::Group ? r.text : r.texts.first();
        EXPECT_EQ(all.count(key), 1) << key.toStdString();
    }
    for (int i = 0; i < pages; ++i) {
        EXPECT_TRUE(text.at(i).contains(QStringLiteral("%1 van %2").arg(i + 1).arg(pages))) << i;
        EXPECT_TRUE(text.at(i).contains("CATALOGUS")) << i;
        EXPECT_TRUE(text.at(i).contains("CULTIVAR")) << "column headers on page " << i;
        // The printed-at placeholder expands to day-month-year with seconds, matching this
        // pattern.
        EXPECT_TRUE(text.at(i).contains(QRegularExpression(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)")));
    }
    EXPECT_FALSE(all.contains("SOM-AANTAL")) << "footers only where a window asks";
}

TEST_F(PrintReportTest, FootersOrientationAndFitToWidth)
{
    GridSnapshot grid = lots(2, 10);
    ReportSettings settings = catalogueSettings();
    settings.printFooters = true;
    const QString landscape = m_dir.filePath("landscape.pdf");
    // With printFooters set, the grid footer follows the last row on the last page.
    const int landscapePages = PrintReport::printToPdf(grid, settings, landscape);
    ASSERT_GT(landscapePages, 0);
    EXPECT_TRUE(pdfPages(landscape).last().contains("SOM-AANTAL"));

    // Portrait paper holds more rows a page than landscape paper.
    grid = lots(4, 40);
    // catalogueSettings leaves the orientation at its default, and that run must need more pages
    // than the portrait one.
    const int wide = PrintReport::printToPdf(grid, settings, m_dir.filePath("wide.pdf"));
    settings.orientation = QPageLayout::Portrait;
    const int tall = PrintReport::printToPdf(grid, settings, m_dir.filePath("tall.pdf"));
    EXPECT_GT(wide, 1);
    EXPECT_GT(wide, tall);

    // Twenty wide columns still all fit across the page.
    GridSnapshot many;
    GridSnapshot::Row row;
    for (int c = 0; c < 20; ++c) {
        // Twenty columns of 200 px are 4000 px wide, far wider than a page; the default fit scales
        // them to the page width, so the last header K19 and value w19 still print.
        many.columns << column(QStringLiteral("K%1").arg(c, 2, 10, QChar('0')), 200);
        row.texts << QStringLiteral("w%1").arg(c, 2, 10, QChar('0'));
    }
    many.rows << row;
    ReportSettings plain;
    const QString fitted = m_dir.filePath("fitted.pdf");
    ASSERT_EQ(PrintReport::printToPdf(many, plain, fitted), 1);
    const QString fittedText = pdfPages(fitted).join('\n');
    EXPECT_TRUE(fittedText.contains("K19")) << fittedText.toStdString();
    EXPECT_TRUE(fittedText.contains("w19"));
    plain.fit = ReportSettings::Fit::None; // screen widths: the last columns fall off the page
    const QString cut = m_dir.filePath("cut.pdf");
    ASSERT_EQ(PrintReport::printToPdf(many, plain, cut), 1);
    EXPECT_FALSE(pdfPages(cut).join('\n').contains("w19"));
}

TEST_F(PrintReportTest, EmptyGridAndUnwritableFile)
{
    const QString file = m_dir.filePath("leeg.pdf");
    // An empty snapshot still gives one page that carries the title.
    EXPECT_EQ(PrintReport::printToPdf(GridSnapshot(), catalogueSettings(), file), 1);
    EXPECT_TRUE(pdfPages(file).join('\n').contains("OVERZICHT AANKOPEN"));

    QString error;
    // The directory geen/map does not exist inside the temporary directory, so the file can't be
    // written: the result is 0 pages and a non-empty error.
    EXPECT_EQ(PrintReport::printToPdf(lots(1, 1), catalogueSettings(),
                                      m_dir.filePath("geen/map/x.pdf"), &error),
              0);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PrintReportTest, ImageColumnsShowTheirPicturesOrElseTheirText)
{
    GridSnapshot grid;
    grid.columns << column("PARTIJ", 60) << column("FOTO", 30);
    // The Image kind makes the column print pictures in place of text where a row has them.
    grid.columns[1].kind = GridSnapshot::DisplayKind::Image;
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (int i = 0; i < 3; ++i) {
        GridSnapshot::Row r;
        r.texts = {QStringLiteral("P%1").arg(i), QStringLiteral("FOTO%1").arg(i)};
        if (i < 2)
            r.images = {QImage(), i == 0 ? red : QImage()}; // row 2 comes without pictures
        grid.rows << r;
    }
    const QString file = m_dir.filePath("foto.pdf");
    ASSERT_EQ(PrintReport::printToPdf(grid, ReportSettings(), file), 1);
    const QString text = pdfPages(file).join('\n');
    EXPECT_FALSE(text.contains("FOTO0"));
    EXPECT_FALSE(text.contains("FOTO1")) << "a value without a picture shows nothing";
    EXPECT_TRUE(text.contains("FOTO2"));

    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    ASSERT_TRUE(images.waitForFinished(60000));
    const QStringList lines =
        QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two heading lines, then one line per embedded image, so three lines
    // mean exactly one picture.
    EXPECT_EQ(lines.size(), 2 + 1) << "two heading lines and the one picture";
}

TEST_F(PrintReportTest, WithoutAPrinterDirectPrintingWritesThePdfTheUserNames)
{
    if (PrintReport::hasPrinter())
        GTEST_SKIP() << "this machine has a printer";
    const QString chosen = m_dir.filePath("dagstaat"); // the extension is added
    bool asked = false;
    {
        // This watcher lives in its own block, so it is gone before the rejecting watcher below is
        // installed.
        const WhenShown<QFileDialog> onDialog(
            [&](QFileDialog &dialog) {
                asked = true;
                // selectFile() leaves the name field as it is while that has the focus.
                if (QWidget *focused = dialog.focusWidget())
                    focused->clearFocus();
                dialog.selectFile(chosen);
                static_cast<QDialog &>(dialog).accept(); // QFileDialog hides its accept()
            },
            ModalWatch::MayShow);
        EXPECT_TRUE(PrintReport::printDirect(lots(1, 3), catalogueSettings()));
    }
    EXPECT_TRUE(asked);
    // The dialog named the file without an extension, and printDirect wrote it with .pdf added;
    // the last of the three lots, P00002, is on its only page.
    const QStringList pages = pdfPages(chosen + ".pdf");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains("P00002"));

    const WhenShown<QFileDialog> onDialog([](QFileDialog &dialog) { dialog.reject(); },
                                          ModalWatch::MayShow);
    // A cancelled file choice makes printDirect return false.
    EXPECT_FALSE(PrintReport::printDirect(lots(1, 3), catalogueSettings()));
}

// A run of direct prints asks for the PDF file once and puts every report into it, each from a
// new page with its own page numbers; a cancelled choice prints nothing more.
TEST_F(PrintReportTest, WithoutAPrinterARunAsksOnceAndWritesEveryReportIntoOnePdf)
{
    if (PrintReport::hasPrinter())
        GTEST_SKIP() << "this machine has a printer";
    const QString chosen = m_dir.filePath("alle.pdf");
    int asked = 0;
    {
        const WhenShown<QFileDialog> onDialog(
            [&](QFileDialog &dialog) {
                ++asked;
                if (QWidget *focused = dialog.focusWidget())
                    focused->clearFocus();
                dialog.selectFile(chosen);
                static_cast<QDialog &>(dialog).accept();
            },
            ModalWatch::MayShow);
        // One PrintRun gathers all three reports; the file dialog is answered once, and later
        // prints reuse the chosen file.
        PrintRun run;
        for (const char *name : {"EERSTE", "TWEEDE", "DERDE"}) {
            ReportSettings s = catalogueSettings();
            s.title = QStringLiteral("OVERZICHT AANKOPEN\r\n\r\n%1").arg(QLatin1String(name));
            EXPECT_TRUE(run.print(lots(1, 3), s)) << name;
        }
        // finish() completes the combined PDF, and pages() is the sum over the reports, one page
        // each here.
        EXPECT_TRUE(run.finish());
        EXPECT_EQ(run.pages(), 3);
        // The chosen name already ends in .pdf, so no extension is added.
        EXPECT_EQ(run.pdfFileName(), chosen);
    }
    EXPECT_EQ(asked, 1);
    const QStringList pages = pdfPages(chosen);
    ASSERT_EQ(pages.size(), 3);
    const char *names[] = {"EERSTE", "TWEEDE", "DERDE"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages.at(i).contains(QLatin1String(names[i]))) << i;
        // Page numbering starts again for each report, so each one-page report shows 1 van 1.
        EXPECT_TRUE(pages.at(i).contains("1 van 1")) << "each report counts its own pages";
    }

    int cancelled = 0;
    const WhenShown<QFileDialog> onDialog(
        [&](QFileDialog &dialog) {
            ++cancelled;
            dialog.reject();
        },
        ModalWatch::MayShow);
    // Once the first print's file choice is cancelled, the run does not ask again and the second
    // print fails too, with no pages written.
    PrintRun run;
    EXPECT_FALSE(run.print(lots(1, 1), catalogueSettings()));
    EXPECT_FALSE(run.print(lots(1, 1), catalogueSettings()));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(run.pages(), 0);
}

// The page header and footer bands take their own background and text colours.
TEST_F(PrintReportTest, PageHeaderAndFooterOnTheirBackgrounds)
{
    // The band colours are checked on a PNG that pdftoppm renders from the PDF, so the test skips
    // without that tool.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    ReportSettings s;
    s.pageSize = QPageSize(QPageSize::A4);
    s.pageHeader.left = "KOP";
    s.pageFooter.right = "[Page #] vd [Total Pages]";
    s.pageHeaderBackground = QColor(148, 148, 148);
    s.pageHeaderTextColor = Qt::white;
    s.pageFooterBackground = QColor(148, 148, 148);
    s.pageFooterTextColor = Qt::white;
    const QString file = m_dir.filePath("banden.pdf");
    ASSERT_EQ(PrintReport::printToPdf(lots(1, 2), s, file), 1);
    EXPECT_TRUE(pdfPages(file).first().contains("1 vd 1"));
    QProcess render;
    // -singlefile writes banden.png without a page-number suffix; 40 dpi keeps the image small.
    render.start(pdftoppm, {"-r", "40", "-png", "-singlefile", file, m_dir.filePath("banden")});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage page(m_dir.filePath("banden.png"));
    ASSERT_FALSE(page.isNull());
    // 40 dpi: the header band begins 6.35 mm (10 px) from the top edge, the footer band ends as
    // far from the bottom; both run between the side margins (12.7 mm, 20 px).
    const int x = page.width() / 2;
    // At 40 dpi, y 12 lies just inside the header band, which starts 10 px down; the same distance
    // from the bottom lands in the footer band.
    EXPECT_EQ(page.pixelColor(x, 12), QColor(148, 148, 148));
    EXPECT_EQ(page.pixelColor(x, page.height() - 12), QColor(148, 148, 148));
    // Well below the middle, the body is unfilled white.
    EXPECT_EQ(page.pixelColor(x, page.height() / 2 + 60), QColor(Qt::white)) << "the body";
}

TEST(ReportDocument, PageTextPlaceholders)
{
    // setPrintedAt fixes the printing time, so the date and time placeholders have a known
    // expansion.
    ReportDocument doc{GridSnapshot(), ReportSettings()};
    doc.setPrintedAt(QDateTime(QDate(2026, 3, 7), QTime(8, 5, 9)));
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"[Page #] van [Total Pages]", "2 van 5"},
        {"[Page #] vd [Total Pages]", "2 vd 5"},
        {"[Page # of Pages #]", "Pagina 2 van 5"},
        {"[Date & Time Printed]", "07-03-2026 08:05:09"},
        {"[Date Printed] [Time Printed]", "07-03-2026 08:05:09"},
        {"CATALOGUS", "CATALOGUS"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(doc.expandPageText(c.text, 2, 5), QString(c.expected)) << c.text;
}

TEST(PrintReportPreview, ShowsEveryPageAndCloses)
{
    const GridSnapshot grid = lots(3, 30);
    const ReportSettings settings = catalogueSettings();
    QTemporaryDir dir;
    // The PDF's page count is the reference for the preview's page count.
    const int pages = PrintReport::printToPdf(grid, settings, dir.filePath("x.pdf"));
    ASSERT_GT(pages, 1);

    int shownPages = -1;
    QString title;
    const WhenShown<QPrintPreviewDialog> onPreview(
        [&](QPrintPreviewDialog &dialog) {
            title = dialog.windowTitle();
            if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
                shownPages = view->pageCount();
            // Rejecting closes the preview, so preview() returns and no modal widget is left open.
            dialog.reject();
        },
        ModalWatch::MayShow);
    PrintReport::preview(grid, settings);
    EXPECT_EQ(shownPages, pages);
    // The preview title is a fixed text followed by the job name.
    EXPECT_EQ(title, "Afdrukvoorbeeld - BIEDINGEN");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(PrintReportPreview, Screenshot)
{
    bool saved = false;
    const WhenShown<QPrintPreviewDialog> onPreview([&](QPrintPreviewDialog &dialog) {
        // saveScreenshot reports whether it wrote the image, and the dialog is then rejected so
        // that preview() returns.
        saved = saveScreenshot(dialog, QStringLiteral("print-preview"));
        dialog.reject();
    });
    PrintReport::preview(lots(3, 30), catalogueSettings());
    EXPECT_TRUE(saved);
}

} // namespace

// The preview by keys alone: Ctrl+P prints, and Tab reaches the tool bar's print button, where
// Space prints as well.
TEST_F(PrintReportTest, ThePreviewPrintsByCtrlPAndByTabToItsPrintButton)
{
    // Runs one preview with handlers for both ways printing can ask for a file, and passes the
    // dialog to keys once it is active; the output lands at file whichever dialog appears.
    const auto printFromPreview = [&](const QString &file,
                                      const std::function<void(QPrintPreviewDialog &)> &keys) {
        // Qt's print dialog where the system has a print system, else the choice of the file.
        const WhenShown<QPrintDialog> onPrint(
            [&](QPrintDialog &dialog) {
                // Qt's print dialog keeps its output file name in a line edit with the object name
                // filename.
                auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
                ASSERT_NE(name, nullptr);
                name->setText(file);
                dialog.accept();
            },
            ModalWatch::MayShow);
        const WhenShown<QFileDialog> onFile(
            [&](QFileDialog &dialog) {
                if (QWidget *focused = dialog.focusWidget())
                    focused->clearFocus();
                dialog.selectFile(file);
                static_cast<QDialog &>(dialog).accept();
            },
            ModalWatch::MayShow);
        const WhenShown<QPrintPreviewDialog> onPreview([&](QPrintPreviewDialog &dialog) {
            // Key clicks need the preview to be the active window, so the handler waits for that
            // first.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            keys(dialog);
        });
        PrintReport::preview(lots(1, 3), catalogueSettings());
        EXPECT_TRUE(onPrint.shown() || onFile.shown()) << "nothing was printed";
    };

    const QString byShortcut = m_dir.filePath("ctrlp.pdf");
    printFromPreview(byShortcut, [](QPrintPreviewDialog &dialog) {
        QTest::keyClick(&dialog, Qt::Key_P, Qt::ControlModifier);
    });
    EXPECT_EQ(pdfPages(byShortcut).size(), 1);

    const QString byTab = m_dir.filePath("tab.pdf");
    printFromPreview(byTab, [](QPrintPreviewDialog &dialog) {
        // The print button is found by its action's translated text, so the search works whatever
        // the translation.
        const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        QToolButton *button = nullptr;
        for (QToolButton *b : dialog.findChildren<QToolButton *>()) {
            if (b->defaultAction() && b->defaultAction()->text() == print)
                button = b;
        }
        ASSERT_NE(button, nullptr);
        // tabTo must reach the button by Tab presses, which shows it is in the focus chain; Space
        // then triggers it.
        ASSERT_TRUE(tabTo(button));
        QTest::keyClick(button, Qt::Key_Space);
    });
    EXPECT_EQ(pdfPages(byTab).size(), 1);
}
