/*
 * Takes screenshots of the main window for two logins, a buyer and a subscriber. For each login it
 * captures every menu page, then the title panel with an update notice and a partial download
 * showing, then the page area with the pointer moved over two menu buttons. Each login starts its
 * own program through the fixture's start and drops it with m_program.reset() before the next
 * login, so no window state carries over from one login to the other.
 */
#include "e2e/start/tst_start_fixture.h"

#include "common/unMoxMenuButton.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QStackedWidget>

// Pictures of both menu pages for a buyer and a subscriber, and of a button under the pointer,
// for looking at them.
TEST_F(StartTest, MenuScreenshots)
{
    for (const char *login : {"koper", "abonnee"}) {
        const QString name = QString::fromLatin1(login);
        start({QStringLiteral("user=") + name, QStringLiteral("pass=") + name});
        TfrmMain &main = m_program->MainForm();
        // The window is unmaximized and given a fixed size, so the pictures of both logins have
        // the same dimensions.
        main.setWindowState(Qt::WindowNoState);
        main.resize(1024, 640);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        for (QWidget *page :
             {static_cast<QWidget *>(main.TabSheet1), static_cast<QWidget *>(main.TabSheet2)}) {
            main.pcKoper->setCurrentWidget(page);
            // The menu title follows the current page only after UpdateMenuTitle, so it is called
            // after each page switch.
            main.UpdateMenuTitle();
            QTest::qWait(50);
            EXPECT_TRUE(saveScreenshot(main, QStringLiteral("menu-") + name + QLatin1Char('-') +
                                                 page->objectName().toLower()));
        }
        main.pcKoper->setCurrentWidget(main.TabSheet1);
        main.UpdateMenuTitle();
        main.lblUpdate->setText(QStringLiteral("Klik hier voor een update naar versie 9.9.9.9"));
        main.lblUpdate->show();
        // 40 of 100 shows a download part way through in the title picture; 100 of 100 below ends
        // it before the hover picture.
        main.DownloadProgress(40, 100);
        main.lblBiedingenNietActief->show();
        QTest::qWait(50);
        EXPECT_TRUE(saveScreenshot(*main.PNLTITLE,
                                   QStringLiteral("menu-") + name + QStringLiteral("-title")));
        main.lblUpdate->hide();
        main.DownloadProgress(100, 100);
        // The pointer passes over one title panel and stops on the other, so the hover picture
        // shows mnbBiedingenOverzicht under the pointer.
        QTest::mouseMove(main.mnbViewSupply->titlePanel(), QPoint(60, 20));
        QTest::mouseMove(main.mnbBiedingenOverzicht->titlePanel(), QPoint(60, 20));
        QTest::qWait(50);
        EXPECT_TRUE(saveScreenshot(*main.pcKoper,
                                   QStringLiteral("menu-") + name + QStringLiteral("-hover")));
        // Ends this login's program before the next one starts.
        m_program.reset();
    }
}
