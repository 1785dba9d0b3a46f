/*
 * Tests the main window's user line, its close confirmation and the restart routine, on a window
 * from MainWindowFixture whose start never ran. The user-line test puts each case's user and
 * selected end buyer into the data module's session, then asks the window to redraw the caption
 * and reads its label and button. The close test answers the warning box through a ModalWatcher,
 * then checks visibility, the terminate flag and the log folder. The restart test swaps in a
 * recording program starter and command-line parameters, and restores both before any assertion so
 * an early ASSERT return leaves no hook installed.
 */
#include "app/UnAppRestart.h"
#include "app/mainwindow_fixture.h"
#include "app/unMain.h"
#include "common/unWarningMessage.h"
#include "data/unLocalLog.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/commandline.h"
#include "platform/sys/memorypasswordstore.h"
#include "platform/sys/programstart.h"
#include "platform/ui/applicationrun.h"
#include "support/modalwindow.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Sets only level, initials and name, which is all the user line reads; the result is returned as
// a unique_ptr because SetLoggedInUser is handed one directly.
std::unique_ptr<TUser> user(int level, const QString &initials, const QString &name)
{
    auto made = std::make_unique<TUser>();
    made->SetUserLevel(level);
    made->SetUserInitials(initials);
    made->SetUserName(name);
    return made;
}

// A main window with a data module but no start: what the start leaves, set by hand.
class MainWindowTest : public MainWindowFixture
{
protected:
    // Lists the .txt files in the LOGGING folder under the fixture's m_dir; comparing the list
    // before and after a refused close shows whether close() wrote a log file.
    QStringList logFiles() const
    {
        return QDir(m_dir.filePath(QStringLiteral("LOGGING")))
            .entryList({QStringLiteral("*.txt")}, QDir::Files);
    }
};

} // namespace

TEST_F(MainWindowTest, TheUserLineNamesTheUserAndMarksHisLevel)
{
    // Each case is a logged-in user plus an end buyer: the expected line upper-cases initials and
    // name with the leading space and trailing tab trimmed, levels 0 and 2 add a role suffix, and
    // level 2 also appends the end buyer's name and initials, only the name when there are no
    // initials.
    const struct
    {
        int level;
        const char *initials;
        const char *name;
        const char *endInitials;
        const char *endName;
        const char *line;
    } cases[] = {
        {1, " bdv", "de vries\t", "", "", "GEBRUIKER : BDV DE VRIES"},
        {0, "ABN", "ABONNEE", "", "", "GEBRUIKER : ABN ABONNEE - ABONNEE"},
        {2, "CHJ", "JANSEN", "", "",
         "GEBRUIKER : CHJ JANSEN - COMMISSIONAIR, GESELECTEERDE EINDKOPER = "},
        {2, "CHJ", "JANSEN", "TGR", "Groenrijk",
         "GEBRUIKER : CHJ JANSEN - COMMISSIONAIR, GESELECTEERDE EINDKOPER = GROENRIJK, TGR"},
        {2, "CHJ", "JANSEN", "", "ZONDER",
         "GEBRUIKER : CHJ JANSEN - COMMISSIONAIR, GESELECTEERDE EINDKOPER = ZONDER"},
        // An "&" shows once.
        {1, "VD&Z", "VAN DAM & ZN", "", "", "GEBRUIKER : VD&Z VAN DAM & ZN"},
    };
    // The window is shown at a fixed size because isVisible only reports true on a shown window
    // and the button position needs real geometry.
    m_main->resize(1280, 800);
    m_main->show();
    // An end buyer is selected in every case, even an empty one, so no case inherits the end buyer
    // of the previous one.
    for (const auto &c : cases) {
        dmXBQClient->Session().SetLoggedInUser(
            user(c.level, QString::fromLatin1(c.initials), QString::fromLatin1(c.name)));
        TUser endBuyer;
        endBuyer.SetUserInitials(QString::fromLatin1(c.endInitials));
        endBuyer.SetUserName(QString::fromLatin1(c.endName));
        dmXBQClient->Session().SelectEndBuyer(endBuyer);
        m_main->ShowUserCaption();
        EXPECT_EQ(m_main->lblUser->text(), QString::fromLatin1(c.line));
        // The end-user button is expected only for level 2, and then 10 pixels to the right of the
        // label's right edge.
        EXPECT_EQ(m_main->btnEndUser->isVisible(), c.level == 2) << c.line;
        if (c.level == 2) {
            EXPECT_EQ(m_main->btnEndUser->x(),
                      m_main->lblUser->x() + m_main->lblUser->width() + 10);
        }
    }
    // The application label is expected to start with the program name followed by a version
    // prefix.
    EXPECT_TRUE(m_main->lblApplication->text().startsWith(QStringLiteral("Brintal v")));
}

TEST_F(MainWindowTest, ClosingAsksAndObeys)
{
    m_main->show();
    // The refused close runs first, since a confirmed close hides the window and sets the
    // terminate request for the rest of the test.
    for (const bool confirm : {false, true}) {
        QStringList asked;
        // The watcher receives the modal window close() opens; it expects the warning box, records
        // its trimmed text and presses OK or Cancel so the box returns.
        ModalWatcher watcher([&](QWidget *window) {
            auto *box = qobject_cast<TfrmWarningMessage *>(window);
            ASSERT_NE(box, nullptr);
            asked << box->memWarning->toPlainText().trimmed();
            confirm ? box->acOKExecute() : box->acCancelExecute();
        });
        // A log line is written before the file list is taken, so the comparison only catches
        // files close() itself adds.
        LocalLog(QStringLiteral("nog te bewaren"));
        const QStringList before = logFiles();
        m_main->close();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], QStringLiteral("BENT U ZEKER DAT U DE BRINTAL WILT AFSLUITEN?"));
        EXPECT_EQ(m_main->isVisible(), !confirm);
        // ApplicationTerminated is expected to be set by a confirmed close and untouched by a
        // refused one.
        EXPECT_EQ(ApplicationTerminated(), confirm);
        if (!confirm) {
            EXPECT_EQ(logFiles(), before) << "a refused close wrote to the local log";
        }
    }
    // After the confirmed close the session is expected to hold no logged-in user.
    EXPECT_EQ(dmXBQClient->Session().LoggedInUser(), nullptr);
}

TEST(RestartApplication, StartsTheOwnExecutableWithTheParametersWholeAndRestart)
{
    // One case has no parameters, the other a parameter containing a space, which must arrive as a
    // single argument.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("user=koper"), QStringLiteral("C:/Program Files/x y")},
    };
    for (const QStringList &parameters : cases) {
        // The terminate request is cleared before each run because RestartApplication is expected
        // to set it, and again after the loop so later tests start clear.
        ClearTerminateRequest();
        Sys::setCommandLineParameters(parameters);
        QList<Sys::ProgramStart> started;
        // The starter records each start and reports success without launching anything.
        Sys::setProgramStarter([&](const Sys::ProgramStart &start) {
            started << start;
            return true;
        });
        RestartApplication();
        Sys::setProgramStarter({});
        Sys::resetCommandLineParameters();

        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0].program, Sys::executablePath());
        // Arguments are the parameters unchanged with -RESTART appended; the working folder is the
        // executable's folder with a trailing slash, compared after native separators are
        // converted.
        EXPECT_EQ(started[0].arguments, QStringList(parameters) << QStringLiteral("-RESTART"));
        EXPECT_EQ(QDir::fromNativeSeparators(started[0].workingFolder),
                  QFileInfo(Sys::executablePath()).absolutePath() + QLatin1Char('/'));
        EXPECT_TRUE(ApplicationTerminated());
    }
    ClearTerminateRequest();
}
