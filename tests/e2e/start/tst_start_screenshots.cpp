/*
 * Starts the program once per demo login, with that name as both user and password in the login
 * dialog. It saves a picture of the dialog, presses F2 in it, then pictures the main window at
 * 1280 by 1024.
 */
#include "e2e/start/tst_start_fixture.h"
#include "support/screenshot.h"

#include <QLineEdit>

// Pictures of the login dialog and of the main window after a login, for looking at them.
TEST_F(StartTest, Screenshots)
{
    for (const char *login : {"koper", "commissionair"}) {
        const QString name = QString::fromLatin1(login);
        start({}, [&](QWidget *window) {
            auto *dialog = qobject_cast<TfrmAanmelden *>(window);
            ASSERT_NE(dialog, nullptr);
            dialog->edUser->setText(name);
            dialog->edPassword->setText(name);
            dialog->edPassword->setFocus();
            QTest::qWait(50);
            EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("login")));
            QTest::keyClick(dialog, Qt::Key_F2);
        });
        TfrmMain &main = m_program->MainForm();
        main.resize(1280, 1024);
        main.show();
        QTest::qWait(100);
        EXPECT_TRUE(saveScreenshot(main, QStringLiteral("main-") + name));
        main.hide();
        // Ends this program before the next pass, so each login gets its own start.
        m_program.reset();
    }
}
