/*
 * End-to-end tests of the program's start. They cover the login dialog, the datasets opened for
 * each kind of user, each refused login, server addresses from the settings file, servers that are
 * unreachable, silent, stopped or holding a name, the newsletter, a password store that refuses,
 * and closing with unsent bids. Each test calls the fixture's start with command-line arguments,
 * an optional callback that is run for modally shown windows, and optionally a port. Afterwards
 * m_shown lists the windows and messages that came up, and m_program holds the started program.
 * Tests that start more than once reset m_program and clear the terminate request between starts.
 * Tests that change the shared server put it back.
 */
#include "e2e/start/tst_start_fixture.h"

#include "data/unBids.h"
#include "data/unTransactions.h"
#include "data/unUser.h"
#include "overviews/unNewsbrief.h"
#include "platform/sys/registry.h"
#include "platform/ui/action.h"
#include "platform/ui/panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

TEST_F(StartTest, ACommandLineLoginOpensTheUsersDataAndShowsHim)
{
    // Option names with a leading dash and in mixed case are accepted as well as user= and pass=.
    start({QStringLiteral("-User=koper"), QStringLiteral("-PASSWORD=koper")});

    EXPECT_FALSE(ApplicationTerminated());
    // Only the login dialog came up: with the credentials on the command line it logged in without
    // help.
    EXPECT_EQ(m_shown.windows, QStringList{QStringLiteral("TfrmAanmelden")});
    TfrmMain &main = m_program->MainForm();
    // The global pointers refer to the objects the program owns.
    EXPECT_EQ(frmMain, &main);
    EXPECT_NE(dmTransactions, nullptr);
    EXPECT_NE(dmBids, nullptr);
    ASSERT_NE(dmXBQClient->Session().LoggedInUser(), nullptr);
    EXPECT_EQ(dmXBQClient->Session().LoggedInUser()->UserID(), 1);
    EXPECT_EQ(dmXBQClient->Session().LoggedInUser()->LoginUserID(), 1);
    EXPECT_EQ(dmXBQClient->Session().LoggedInUser()->UserLevel(), 1);
    EXPECT_EQ(dmXBQClient->Session().LoggedInUser()->UserType(), 4);
    // UserID 0: no end buyer is selected for this user.
    EXPECT_EQ(dmXBQClient->Session().SelectedEndBuyer().UserID(), 0);
    EXPECT_TRUE(main.StartCompleted());
    EXPECT_EQ(main.lblUser->text(), QStringLiteral("GEBRUIKER : BDV BLOEMBOLLENHANDEL DE VRIES"));
    EXPECT_EQ(main.lblApplication->text(),
              QStringLiteral("Brintal v") + main.VersionInfo().fileVersion());
    // isVisibleTo the main window, so the check holds even though the window itself has not been
    // shown.
    EXPECT_FALSE(main.btnEndUser->isVisibleTo(&main));
    EXPECT_EQ(main.PNLTITLE->caption(), QStringLiteral("HOOFDMENU"));
    EXPECT_EQ(frmProgress(), nullptr) << "the progress window stayed open";

    TdmXBQClient &dm = m_program->DataModule();
    EXPECT_TRUE(dm.Connected());
    Db::ClientDataSet &lots = dm.tblSupplyFilteredKoper();
    EXPECT_TRUE(lots.isActive());
    EXPECT_FALSE(lots.isEmpty());
    EXPECT_EQ(lots.sqlText(), TdmXBQClient::SupplyQuery(1));
    // Lots are limited to sell dates on or after the data module's catalog date, written the way
    // Rtl::formatDate writes it.
    EXPECT_EQ(lots.providerFilter(),
              QStringLiteral("splselldate>=") + Rtl::formatDate(dm.CatalogDate()));
    EXPECT_EQ(dm.tblBidsFilteredKoper().providerFilter(), QStringLiteral(" bidcommissionair=1"));
    EXPECT_EQ(dm.tblTransactionsFilteredKoper().providerFilter(), QStringLiteral("trabuyerid=1"));
    EXPECT_EQ(dm.tblSupplyRequestUser().providerFilter(), QStringLiteral("srquserid=1"));
    for (Db::ClientDataSet *ds : {&dm.tblBidsFilteredKoper(), &dm.tblTransactionsFilteredKoper(),
                                  &dm.tblSupplyRequestUser(), &dm.tblBiedPercentage(),
                                  &dm.tblNewsletter(), &dm.asdGebruikerInfo()})
        EXPECT_TRUE(ds->isActive()) << ds->objectName().toStdString();
    // A buyer has no end buyers to load.
    EXPECT_FALSE(dm.SpOverviewSubNrsByUserID().isActive());

    // The start records its own executable path in the current user's registry.
    EXPECT_EQ(Sys::readRegistryString(Sys::RegistryRoot::CurrentUser,
                                      QStringLiteral("SOFTWARE\\XBQ"), QStringLiteral("BRINTAL")),
              Sys::executablePath());
}

TEST_F(StartTest, TheLevelDecidesTheUserLineAndACommissionairLoadsHisEndBuyers)
{
    const struct
    {
        const char *login;
        int level;
        const char *line;
        int endBuyers; // -1: not loaded
    } cases[] = {
        {"commissionair", 2,
         "GEBRUIKER : CHJ COMMISSIEHANDEL JANSEN - COMMISSIONAIR, GESELECTEERDE EINDKOPER = ", 4},
        {"commissionair4", 2,
         "GEBRUIKER : CBW COMMISSIE BOLLEN WEST - COMMISSIONAIR, GESELECTEERDE EINDKOPER = ", 1},
        {"koper3", 1, "GEBRUIKER : HVL HANDELSHUIS VAN LEEUWEN", -1},
        {"abonnee", 0, "GEBRUIKER : ABN ABONNEE BOLLENNIEUWS - ABONNEE", -1},
    };
    // Each case is a fresh start; the m_program.reset() at the end of the loop closes it before
    // the next login.
    for (const auto &c : cases) {
        const QString login = QString::fromLatin1(c.login);
        start({QStringLiteral("user=") + login, QStringLiteral("pass=") + login});
        TfrmMain &main = m_program->MainForm();
        ASSERT_NE(dmXBQClient->Session().LoggedInUser(), nullptr) << c.login;
        EXPECT_EQ(dmXBQClient->Session().LoggedInUser()->UserLevel(), c.level) << c.login;
        EXPECT_EQ(main.lblUser->text(), QString::fromLatin1(c.line));
        // Only a level 2 login gets the end-buyer button.
        EXPECT_EQ(main.btnEndUser->isVisibleTo(&main), c.level == 2) << c.login;
        Db::ClientDataSet &subs = m_program->DataModule().SpOverviewSubNrsByUserID();
        // The end-buyer list is opened only for level 2 logins, with a count of its own: 4 for
        // commissionair and 1 for commissionair4.
        EXPECT_EQ(subs.isActive(), c.endBuyers >= 0) << c.login;
        if (c.endBuyers >= 0) {
            EXPECT_EQ(subs.recordCount(), c.endBuyers) << c.login;
        }
        // Even when end buyers are loaded, none of them counts as chosen after the start.
        EXPECT_FALSE(dmXBQClient->Session().EndBuyerChosen());
        m_program.reset();
    }
}

TEST_F(StartTest, EachRefusalShowsItsReasonAndTheDialogStaysForAnotherTry)
{
    // A second session of koper, so that the server answers "already logged in".
    TdmXBQClient other(std::make_unique<Sys::MemoryPasswordStore>());
    bool otherIn = false;
    // otherIn turns true once the second session's login is verified; case 4 waits for it before
    // the real start.
    other.SetOnLoginResult(
        [&](QObject *, bool verified, const Net::ParamList &, int, int) { otherIn = verified; });

    const struct
    {
        const char *user;
        const char *password;
        int code;
        const char *message;
        const char *focus; // the field that has the focus afterwards, or ""
    } cases[] = {
        {"niemand", "niemand", 1,
         "GEBRUIKER ONBEKEND!\nLET OP, DE GEBRUIKERSCODE IS HOOFDLETTERGEVOELIG!", "user"},
        {"koper", "fout wachtwoord", 2,
         "WACHTWOORD INCORRECT!\nLET OP, HET WACHTWOORD IS HOOFDLETTERGEVOELIG!", "password"},
        {"geblokkeerd", "geblokkeerd", 3, "GEBRUIKER GEBLOKKEERD.", "user"},
        {"koper", "koper", 4, "GEBRUIKER AL AANGEMELD.", "user"},
        {"koper", "koper", 5, "VEILSYSTEEM ZELMAR INACTIEF.", ""},
        {"koper", "koper", 6, "FOUT BIJ HET AANMELDEN OP VEILSYSTEEM ZELMAR.", ""},
    };
    // Each case prepares the server for its refusal before the start and undoes it right after, so
    // the next case finds a working server.
    for (const auto &c : cases) {
        if (c.code == 4) {
            Net::ClientSocket &socket = other.AstaClientSocket1();
            socket.setHost(QStringLiteral("127.0.0.1"));
            socket.setPort(s_server->port());
            socket.setUserName(QStringLiteral("koper"));
            socket.setPassword(QStringLiteral("koper"));
            socket.open();
            // Up to 15 seconds for the second session to log in, so the server already has koper
            // logged in when the real start tries.
            ASSERT_TRUE(QTest::qWaitFor([&] { return otherIn; }, 15000));
        }
        if (c.code == 5) {
            // The server's reply begins with ok: when the command took effect.
            ASSERT_EQ(s_server->command(QStringLiteral("system off")).left(3),
                      QStringLiteral("ok:"));
        }
        // With the password hash column renamed, the login fails on the server with the generic
        // error of case 6.
        if (c.code == 6)
            serverSql("ALTER TABLE TBLUSERS RENAME COLUMN usrpasswordhash TO weg");

        // Cleared so each case sees only its own messages.
        m_shown = {};
        bool stayedOpen = false;
        QString focus;
        start({QStringLiteral("user=") + QString::fromLatin1(c.user),
               QStringLiteral("pass=") + QString::fromLatin1(c.password)},
              [&](QWidget *window) {
                  auto *dialog = qobject_cast<TfrmAanmelden *>(window);
                  ASSERT_NE(dialog, nullptr);
                  if (m_shown.messages.isEmpty())
                      return; // the automatic login is under way
                  // The dialog is still visible and not logged in: the refusal leaves it up for
                  // another try.
                  stayedOpen = dialog->isVisible() && !dialog->LoginOK();
                  EXPECT_FALSE(dialog->lblConnect->isVisible());
                  QWidget *focused = dialog->focusWidget();
                  focus = focused == dialog->edUser       ? QStringLiteral("user")
                          : focused == dialog->edPassword ? QStringLiteral("password")
                                                          : QString();
                  // What is typed next replaces the refused text instead of adding to it.
                  if (auto *field = qobject_cast<QLineEdit *>(focused)) {
                      EXPECT_TRUE(QTest::qWaitFor(
                          [field] {
                              return field->selectionStart() == 0 &&
                                     field->selectionLength() == field->text().size();
                          },
                          1000))
                          << c.code;
                  }
                  // Cancelling ends the program, which the checks below rely on.
                  dialog->acAnnuleren->execute();
              });

        // Undone right after the start, so the next case and the later tests find the server as
        // before.
        if (c.code == 4)
            other.AstaClientSocket1().close();
        if (c.code == 5)
            s_server->command(QStringLiteral("system on"));
        if (c.code == 6)
            serverSql("ALTER TABLE TBLUSERS RENAME COLUMN weg TO usrpasswordhash");

        EXPECT_EQ(m_shown.messages, QStringList{QString::fromLatin1(c.message)}) << c.code;
        EXPECT_TRUE(stayedOpen) << c.code;
        // Cases 5 and 6 have an empty focus, so where the focus lands is not checked for them.
        if (*c.focus) {
            EXPECT_EQ(focus, QString::fromLatin1(c.focus)) << c.code;
        }
        // Cancelling ends the program: no user, no dataset, no closing question.
        EXPECT_TRUE(ApplicationTerminated()) << c.code;
        EXPECT_EQ(m_program->DataModule().Session().LoggedInUser(), nullptr);
        expectNoDataSetOpen();
        // Run gives 0 for a program already told to end.
        EXPECT_EQ(m_program->Run(), 0);
        EXPECT_FALSE(m_program->MainForm().isVisible());
        EXPECT_EQ(frmProgress(), nullptr);
        // The password of the case must not appear in everythingWritten().
        EXPECT_FALSE(everythingWritten().contains(QByteArray(c.password))) << c.code;
        m_program.reset();
        // Cleared so that this case's cancel does not also end the next case's start.
        ClearTerminateRequest();
    }
}

TEST_F(StartTest, CancellingTheDialogEndsTheProgramWithoutOpeningADataset)
{
    // Without arguments the dialog opens empty, with autosave off but still changeable.
    start({}, [](QWidget *window) {
        auto *dialog = qobject_cast<TfrmAanmelden *>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->edUser->text().isEmpty());
        EXPECT_FALSE(dialog->cbAutoSave->isChecked());
        EXPECT_TRUE(dialog->cbAutoSave->isEnabled());
        // Escape cancels the dialog, just as the cancel action does.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(m_shown.windows, QStringList{QStringLiteral("TfrmAanmelden")});
    EXPECT_TRUE(ApplicationTerminated());
    EXPECT_EQ(m_program->DataModule().Session().LoggedInUser(), nullptr);
    expectNoDataSetOpen();
    EXPECT_EQ(m_program->Run(), 0);
}

TEST_F(StartTest, TheServerAddressFromTheSettingsFileAsHostNameOrAsAddress)
{
    // Overwrites the settings file next to the executable with nothing but a server address, with
    // CRLF line ends.
    auto settings = [&](const char *address) {
        QFile ini(Sys::besideExecutable(Sys::executableNameWithExtension(QStringLiteral(".ini"))));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[SERVER]\r\nipaddress=") + address + "\r\n");
    };

    // A dotted address with a last part too long for a number fails at once, in the dialog.
    settings("127.0.0.99999999999");
    QString error;
    start({}, [&](QWidget *window) {
        auto *dialog = qobject_cast<TfrmAanmelden *>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->edUser->setText(QStringLiteral("koper"));
        dialog->edPassword->setText(QStringLiteral("koper"));
        // F2 sends the login; the failure shows before the key click returns, so the error label
        // can be read right away.
        QTest::keyClick(dialog, Qt::Key_F2);
        error = dialog->lblError->isVisible() ? dialog->lblError->text() : QString();
        EXPECT_FALSE(dialog->lblConnect->isVisible());
        // The OK action stays enabled, so the user can try again at once.
        EXPECT_TRUE(dialog->acOK->isEnabled());
        dialog->acAnnuleren->execute();
    });
    EXPECT_EQ(error, QStringLiteral("Aanmelden op 127.0.0.99999999999 mislukt!"));
    m_program.reset();
    ClearTerminateRequest();

    // A settings file without an address fails the same way, at once.
    {
        QFile ini(Sys::besideExecutable(Sys::executableNameWithExtension(QStringLiteral(".ini"))));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // This settings file has a USERINFO section and no SERVER address.
        ini.write("[USERINFO]\r\nautosave=0\r\n");
    }
    error.clear();
    start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")}, [&](QWidget *window) {
        auto *dialog = qobject_cast<TfrmAanmelden *>(window);
        ASSERT_NE(dialog, nullptr);
        // Here the login starts by itself from the arguments, so the error is waited for instead
        // of read at once.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->lblError->isVisible(); }, 5000));
        error = dialog->lblError->text();
        dialog->acAnnuleren->execute();
    });
    // Two spaces: the address in the message is empty.
    EXPECT_EQ(error, QStringLiteral("Aanmelden op  mislukt!"));
    m_program.reset();
    ClearTerminateRequest();

    // A host name reaches the server.
    settings("localhost");
    start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
    ASSERT_NE(m_program->DataModule().Session().LoggedInUser(), nullptr);
    // The host name is kept in ServerAddress as written, not replaced by the address it resolves
    // to.
    EXPECT_EQ(ServerAddress, QStringLiteral("localhost"));
}

// A start that cannot reach its server and waits in the login dialog nobody answers (a host name
// that does not resolve, as on a machine without /etc/hosts) fails at the start's bound and ends,
// its dialog closed, instead of waiting for ctest's limit.
TEST_F(StartTest, TheBoundEndsAStartWaitingInADialogNobodyAnswers)
{
    QFile ini(Sys::besideExecutable(Sys::executableNameWithExtension(QStringLiteral(".ini"))));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The .invalid top-level domain is reserved and never resolves, so the start can only end
    // through the bound.
    ini.write("[SERVER]\r\nipaddress=bestaat-niet.invalid\r\n");
    ini.close();
    // The fixture's limit on how long a start may take, shortened to 2 seconds for this test.
    m_startBoundMs = 2000;
    ::testing::TestPartResultArray failures;
    {
        // Catches the failures reported on this thread, so the fixture's bound failure can be
        // checked here instead of failing the test.
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
    }
    // Exactly one failure, the bound: nothing else went wrong during the start.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(),
                ::testing::HasSubstr("the start did not end within 2000 ms"));
    EXPECT_TRUE(ApplicationTerminated());
    // No modal dialog is left open after the bound ended the start.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(m_program->DataModule().Session().LoggedInUser(), nullptr);
}

namespace {

// A port on this machine where nobody listens (until a test starts a server there).
quint16 unusedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe stops listening when it is destroyed on
    // return, so the port is left unused.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// A server that accepts the connection and never answers: the dialog gives up after its bound and
// says so.
TEST_F(StartTest, ALoginWithoutAnAnswerFailsInTheDialogAfterItsBound)
{
    // Listens but never reads or writes: the client's connection is made, but no answer ever
    // comes.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QString error;
    start(
        {QStringLiteral("user=koper"), QStringLiteral("pass=koper")},
        [&](QWidget *window) {
            auto *dialog = qobject_cast<TfrmAanmelden *>(window);
            ASSERT_NE(dialog, nullptr);
            // Waits for the dialog's own answer bound, plus 5 seconds of slack.
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->lblError->isVisible(); },
                                        TfrmAanmelden::LoginAnswerMs + 5000));
            error = dialog->lblError->text();
            EXPECT_FALSE(dialog->lblConnect->isVisible());
            EXPECT_TRUE(dialog->acOK->isEnabled());
            dialog->acAnnuleren->execute();
        },
        silent.serverPort());
    EXPECT_EQ(error, QStringLiteral("Aanmelden op 127.0.0.1 mislukt!"));
    EXPECT_EQ(m_program->DataModule().Session().LoggedInUser(), nullptr);
}

// Wrong passwords until the server's limits hold the name: the dialog then shows the wait, not
// "mislukt!" and no box, and the right password, typed meanwhile, gets in by itself when the
// server lets it, without F2 and without closing the dialog.
TEST_F(StartTest, AHeldLoginIsCountedDownAndTheRightPasswordThenGetsInByItself)
{
    const int windowMs = 3000; // the limits' minute, short
    QTemporaryDir dir;
    // A server of its own, so the held name does not hold up other tests' logins to koper.
    AppServerProcess server(AppServerProcess::Options{
        .databaseFile = dir.filePath(QStringLiteral("server.db")),
        .demo = true,
        .lots = 3,
        .extraArguments = {QStringLiteral("--login-window-ms"), QString::number(windowMs)}});
    ASSERT_NE(server.port(), 0) << server.startError().toStdString();
    server.command(QStringLiteral("newsletter off"));

    QPointer<TfrmAanmelden> shown;
    int wrong = 0;
    QString waitText;
    // Starts true, so the check below fails if no wait was ever seen.
    bool errorWhileWaiting = true;
    QTimer watch; // the held answer brings no box: nothing comes to the top to act on
    watch.setInterval(10);
    // Runs every 10 ms. The first time the dialog is waiting, it records the wait text and whether
    // the error label was showing, then types the right password. Once waitText is set, later
    // ticks do nothing.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!shown || !shown->WaitingForTurn() || !waitText.isEmpty())
            return;
        waitText = shown->lblWait->text();
        errorWhileWaiting = shown->lblError->isVisible();
        shown->edPassword->setText(QStringLiteral("koper"));
    });
    watch.start();
    start(
        {},
        [&](QWidget *window) {
            auto *dialog = qobject_cast<TfrmAanmelden *>(window);
            ASSERT_NE(dialog, nullptr);
            shown = dialog;
            // Once the wait has been seen nothing more is typed here; the password the timer put
            // in completes the login.
            if (!waitText.isEmpty())
                return;
            // Stops after ten wrong tries in case the server never holds the name.
            ASSERT_LT(wrong, 10) << "the server never held the name";
            ++wrong;
            dialog->edUser->setText(QStringLiteral("koper"));
            dialog->edPassword->setText(QStringLiteral("fout"));
            QTest::keyClick(dialog, Qt::Key_F2);
        },
        server.port());
    const QString refused =
        QStringLiteral("WACHTWOORD INCORRECT!\nLET OP, HET WACHTWOORD IS HOOFDLETTERGEVOELIG!");
    // There are wrong - 1 refusal messages, because the last wrong try was held and a held try
    // shows no box.
    EXPECT_EQ(m_shown.messages, QStringList(wrong - 1, refused));
    // At least one plain refusal came before the hold.
    EXPECT_GE(wrong, 2);
    EXPECT_TRUE(waitText.startsWith(QStringLiteral("Te veel pogingen, opnieuw over ")))
        << waitText.toStdString();
    EXPECT_FALSE(errorWhileWaiting);
    ASSERT_NE(m_program->DataModule().Session().LoggedInUser(), nullptr);
    EXPECT_TRUE(m_program->MainForm().StartCompleted());
    m_program.reset();
}

// With an active newsletter the start shows it once the user is logged in; without one (the
// other tests) it shows nothing.
TEST_F(StartTest, TheStartShowsTheActiveNewsletter)
{
    // The server confirms with exactly this reply.
    ASSERT_EQ(s_server->command(QStringLiteral("newsletter on")),
              QStringLiteral("ok: newsletter on"));
    QString text;
    bool loggedIn = false;
    start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")}, [&](QWidget *window) {
        if (auto *letter = qobject_cast<TfrmNewsletter *>(window)) {
            text = letter->memNewsletter->toPlainText();
            // Records whether the user was already logged in when the newsletter appeared.
            loggedIn = dmXBQClient && dmXBQClient->Session().LoggedInUser();
            letter->close();
        }
    });
    // Turned off again, because the other tests expect no newsletter.
    newsletterOff();
    EXPECT_EQ(m_shown.windows,
              (QStringList{QStringLiteral("TfrmAanmelden"), QStringLiteral("TfrmNewsletter")}));
    EXPECT_FALSE(text.trimmed().isEmpty());
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(m_program->MainForm().StartCompleted());
}

// A stopped server: the failure shows at once, F2 tries again, with success once the server runs.
TEST_F(StartTest, AStoppedServerFailsTheLoginInTheDialogAndF2TriesAgain)
{
    // No server listens on this port yet; the callback starts one there later.
    const quint16 port = unusedPort();
    QTemporaryDir dir;
    std::unique_ptr<AppServerProcess> server;
    QStringList errors;
    start(
        {QStringLiteral("user=koper"), QStringLiteral("pass=koper")},
        [&](QWidget *window) {
            auto *dialog = qobject_cast<TfrmAanmelden *>(window);
            ASSERT_NE(dialog, nullptr);
            // Two attempts against the absent server, the start's own and the one F2 sends; each
            // must end in the failure text.
            for (int attempt = 0; attempt < 2; ++attempt) {
                const bool shown =
                    QTest::qWaitFor([dialog] { return dialog->lblError->isVisible(); }, 5000);
                errors << (shown ? dialog->lblError->text() : QString());
                EXPECT_FALSE(dialog->lblConnect->isVisible());
                EXPECT_TRUE(dialog->acOK->isEnabled());
                if (attempt == 0)
                    QTest::keyClick(dialog, Qt::Key_F2);
            }
            // The server is started on the same port from inside the callback, so the third try,
            // sent by the F2 below, reaches it.
            server = std::make_unique<AppServerProcess>(
                AppServerProcess::Options{.databaseFile = dir.filePath(QStringLiteral("server.db")),
                                          .demo = true,
                                          .lots = 3,
                                          .port = port});
            ASSERT_EQ(server->port(), port) << server->startError().toStdString();
            server->command(QStringLiteral("newsletter off"));
            QTest::keyClick(dialog, Qt::Key_F2);
        },
        port);
    const QString failure = QStringLiteral("Aanmelden op 127.0.0.1 mislukt!");
    EXPECT_EQ(errors, QStringList({failure, failure}));
    ASSERT_NE(m_program->DataModule().Session().LoggedInUser(), nullptr);
    EXPECT_TRUE(m_program->MainForm().StartCompleted());
    m_program.reset();
}

// The instance that a lost connection restarted logs in by itself once the server is back.
TEST_F(StartTest, ARestartedInstanceTriesAgainByItselfUntilTheServerAnswers)
{
    const quint16 port = unusedPort();
    QTemporaryDir dir;
    std::unique_ptr<AppServerProcess> server;
    start(
        {QStringLiteral("user=koper"), QStringLiteral("pass=koper"), QStringLiteral("-RESTART")},
        [&](QWidget *window) {
            auto *dialog = qobject_cast<TfrmAanmelden *>(window);
            ASSERT_NE(dialog, nullptr);
            // Only the first failure is waited for before the server starts. No key is pressed
            // afterwards, so the login that follows comes from the restarted instance retrying by
            // itself.
            ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->lblError->isVisible(); }, 5000));
            server = std::make_unique<AppServerProcess>(
                AppServerProcess::Options{.databaseFile = dir.filePath(QStringLiteral("server.db")),
                                          .demo = true,
                                          .lots = 3,
                                          .port = port});
            ASSERT_EQ(server->port(), port) << server->startError().toStdString();
            server->command(QStringLiteral("newsletter off"));
        },
        port);
    ASSERT_NE(m_program->DataModule().Session().LoggedInUser(), nullptr);
    EXPECT_TRUE(m_program->MainForm().StartCompleted());
    m_program.reset();
}

// Without a password store that takes it the password is not kept: said once, in Dutch, and the
// program goes on.
TEST_F(StartTest, APasswordStoreThatRefusesIsToldOnceAndTheProgramGoesOn)
{
    QFile ini(Sys::besideExecutable(Sys::executableNameWithExtension(QStringLiteral(".ini"))));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // autosave=1 makes the login try to keep the password.
    ini.write("[SERVER]\r\nipaddress=127.0.0.1\r\n[USERINFO]\r\nautosave=1\r\n");
    ini.close();
    // Makes the fixture give the program a password store that refuses to keep anything.
    m_passwordStoreAvailable = false;
    start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
    EXPECT_EQ(m_shown.messages,
              QStringList{QStringLiteral(
                  "HET WACHTWOORD KON NIET WORDEN BEWAARD: DEZE COMPUTER HEEFT GEEN "
                  "WACHTWOORDKLUIS DIE HET AANNEEMT.\nDE BRINTAL WERKT GEWOON VERDER; VUL BIJ EEN "
                  "VOLGENDE START HET WACHTWOORD ZELF IN.")});
    ASSERT_NE(m_program->DataModule().Session().LoggedInUser(), nullptr);
    EXPECT_TRUE(m_program->MainForm().StartCompleted());

    // MayShow lets this test run even if no box appears; if one does, it is closed with OK and
    // counted.
    const WhenShown<TfrmWarningMessage> again([](TfrmWarningMessage &box) { box.acOKExecute(); },
                                              ModalWatch::MayShow);
    // A second save after the refusal has been told must not show the warning again.
    m_program->DataModule().SaveLoginSettings(true, QStringLiteral("koper"),
                                              QStringLiteral("koper"));
    EXPECT_FALSE(again.shown());
}

TEST_F(StartTest, ClosingWithBidsNotYetSentAsksTheOtherQuestion)
{
    start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
    TfrmMain &main = m_program->MainForm();
    Db::ClientDataSet &bids = m_program->DataModule().tblBidsFilteredKoper();
    // A bid placed but not yet sent (kept in the cached changes, never applied).
    bids.append();
    bids.fieldByName(u"bidcommissionair").setInteger(1);
    bids.fieldByName(u"bidsendtoxbq").setBoolean(false);
    bids.post();
    main.show();

    // The question is first declined and then confirmed, on the same window that is still open.
    for (const bool confirm : {false, true}) {
        QStringList asked;
        ModalWatcher watcher([&](QWidget *window) {
            auto *box = qobject_cast<TfrmWarningMessage *>(window);
            ASSERT_NE(box, nullptr);
            asked << box->memWarning->toPlainText().trimmed();
            confirm ? box->acOKExecute() : box->acCancelExecute();
        });
        main.close();
        EXPECT_EQ(asked, QStringList{QStringLiteral("NIET ALLE BIEDINGEN ZIJN NAAR ZELMAR "
                                                    "VERSTUURD!\nWENST U TOCH DE APPLICATIE AF "
                                                    "TE SLUITEN?")});
        // Declining keeps the window and the program; confirming closes both.
        EXPECT_EQ(main.isVisible(), !confirm);
        EXPECT_EQ(ApplicationTerminated(), confirm);
    }
    // After confirming, no user is logged in anymore.
    EXPECT_EQ(dmXBQClient->Session().LoggedInUser(), nullptr);
    // Drops the cached bid so no change is left pending on the dataset.
    bids.cancelUpdates();
}

TEST_F(StartTest, SavedCredentialsAreShownAndSentOnlyOnEnterInThePasswordField)
{
    // An older version's settings: "autosave" on, the password still in the file.
    QFile ini(Sys::besideExecutable(Sys::executableNameWithExtension(QStringLiteral(".ini"))));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SERVER]\r\nipaddress=127.0.0.1\r\n[USERINFO]\r\nautosave=1\r\nusername=koper\r\n"
              "password=koper\r\n");
    ini.close();

    bool waited = false;
    start({}, [&](QWidget *window) {
        auto *dialog = qobject_cast<TfrmAanmelden *>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edUser->text(), QStringLiteral("koper"));
        EXPECT_EQ(dialog->edPassword->text(), QStringLiteral("koper"));
        EXPECT_TRUE(dialog->cbAutoSave->isChecked());
        // Nothing is sent by itself: an automatic login, posted when the dialog showed, would
        // have shown the connect line by now.
        QCoreApplication::processEvents();
        // Still waiting means no connect line, the dialog still up and the client socket not
        // active.
        waited = !dialog->lblConnect->isVisible() && dialog->isVisible() &&
                 !dmXBQClient->AstaClientSocket1().isActive();
        dialog->edPassword->setFocus();
        // Return in the password field is what sends the saved credentials.
        QTest::keyClick(dialog->edPassword, Qt::Key_Return);
    });
    EXPECT_TRUE(waited);
    ASSERT_NE(m_program->DataModule().Session().LoggedInUser(), nullptr);
    EXPECT_TRUE(m_program->MainForm().StartCompleted());
    // The password moved out of the file at this login.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Lower-cased, so the check finds the key however its letters are cased.
    EXPECT_FALSE(ini.readAll().toLower().contains("password=koper"));
}
