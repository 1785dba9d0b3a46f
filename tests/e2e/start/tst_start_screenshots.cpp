#include "e2e/start/tst_start_fixture.h"

#include <QLineEdit>

// Pictures of the login dialog and of the main window after a login, for looking at them:
// written only when BRINTAL_SCREENSHOTS names a folder.
TEST_F(StartTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("BRINTAL_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "BRINTAL_SCREENSHOTS names no folder";
    for (const char *login : {"koper", "commissionair"}) {
        const QString name = QString::fromLatin1(login);
        start({}, [&](QWidget *window) {
            auto *dialog = qobject_cast<TfrmAanmelden *>(window);
            ASSERT_NE(dialog, nullptr);
            dialog->edUser->setText(name);
            dialog->edPassword->setText(name);
            dialog->edPassword->setFocus();
            QTest::qWait(50);
            EXPECT_TRUE(dialog->grab().save(folder + QStringLiteral("/login.png")));
            QTest::keyClick(dialog, Qt::Key_F2);
        });
        TfrmMain &main = m_program->MainForm();
        main.resize(1280, 1024);
        main.show();
        QTest::qWait(100);
        EXPECT_TRUE(
            main.grab().save(folder + QStringLiteral("/main-") + name + QStringLiteral(".png")));
        main.hide();
        m_program.reset();
    }
}
