/*
 * Tests the newsletter window: blank text opens no window, Esc, Enter and F12 close it while Alt+A
 * prints and leaves it open, and a text longer than one page prints in full, as plain text, to a
 * PDF under a job name of fixed length.
 */
#include "overviews/unNewsbrief.h"

#include "support/modalwindow.h"
#include "support/readback.h"

#include "platform/ui/action.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/printtext.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

TEST(Newsletter, ABlankTextShowsNoWindow)
{
    // Empty text, blanks alone, and blanks mixed with CR, LF and tabs all count as blank.
    for (const char *text : {"", "   ", " \r\n\t\r\n "}) {
        // MayShow makes a missing window the expected outcome; if the window does appear, the
        // handler records a failure and closes it.
        const WhenShown<TfrmNewsletter> never(
            [](TfrmNewsletter &window) {
                ADD_FAILURE() << "shown";
                window.close();
            },
            ModalWatch::MayShow);
        ShowNewsletterForm(QString::fromLatin1(text));
    }
}

// Esc, Enter and F12 close the window; Alt+A prints and leaves it open.
TEST(Newsletter, KeysCloseOrPrint)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_F12}) {
        bool printed = false;
        const WhenShown<TfrmNewsletter> onWindow([&](TfrmNewsletter &window) {
            EXPECT_EQ(window.memNewsletter->toPlainText(),
                      QStringLiteral("Beste koper,\n\nVeiling"));
            EXPECT_FALSE(window.btnCancel->isVisible());
            // Connected to the print action so the test can see that Alt+A triggers it.
            QObject::connect(window.acPrint, &QAction::triggered, [&] { printed = true; });
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // Printing goes to a PDF file here (no printer): the choice is cancelled.
            const WhenShown<QFileDialog> cancelFile([](QFileDialog &d) { d.reject(); },
                                                    ModalWatch::MayShow);
            QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
            EXPECT_TRUE(printed);
            EXPECT_TRUE(window.isVisible());
            // Each key in turn closes its own newly shown window, after the print check has run on
            // it.
            QTest::keyClick(&window, key);
        });
        ShowNewsletterForm(QStringLiteral("Beste koper,\n\nVeiling"));
    }
}

// A newsletter longer than the window prints in full, as plain text, under its job name.
TEST(Newsletter, ALongTextPrintsInFull)
{
    // pdfPages reads the PDF back as text, which needs pdftotext.
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Regel %1 van de nieuwsbrief <b>niet vet</b>").arg(i);
    const QString file = dir.filePath(QStringLiteral("nieuwsbrief.pdf"));
    const int pages = PrintText::printToPdf(lines.join('\n'), QFont(QStringLiteral("Arial"), 9),
                                            TfrmNewsletter::JobName(), file);
    EXPECT_GT(pages, 0);
    const QStringList printed = pdfPages(file);
    EXPECT_GT(printed.size(), 1);
    const QString text = printed.join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Regel 1 van")));
    EXPECT_TRUE(text.contains(QStringLiteral("Regel 150 van de nieuwsbrief <b>niet vet</b>")));
    EXPECT_TRUE(TfrmNewsletter::JobName().startsWith(QStringLiteral("NIEUWSBRIEF ")));
    // The name has a fixed length of 22 characters, "NIEUWSBRIEF " followed by a ten-character
    // date.
    EXPECT_EQ(TfrmNewsletter::JobName().size(), QStringLiteral("NIEUWSBRIEF dd-mm-yyyy").size());
}
