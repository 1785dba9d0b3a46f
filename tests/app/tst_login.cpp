/*
 * Tests the login dialog and its helpers: IsHostName telling dotted IPv4 addresses from host
 * names, ReadLoginParameters taking user and password from program parameters, LoginResult turning
 * the server's answer into the session's user, and the held login in which the server makes the
 * client wait. HeldLoginTest points the data module's socket at a local QTcpServer that counts and
 * drops each connection, so every login the dialog sends shows as one count with no answer. The
 * program's globals dmXBQClient and frmMain are set for each test and cleared at its end.
 */
#include "app/unAanmelden.h"
#include "app/unMain.h"
#include "common/unWarningMessage.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/net/clientsocket.h"
#include "platform/net/messages.h"
#include "platform/net/paramlist.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "support/modalwindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(IsHostName, DottedAddressesAgainstHostNames)
{
    const struct
    {
        const char *text;
        bool hostName;
    } cases[] = {
        {"10.0.0.1", false}, {"10.0.00.1", false}, {"192.168.1.255", false},
        {"0.0.0.0x", true},  {"10.0.0", true},     {"10.0.0.1.5", true},
        {"010.0.0.1", true}, {"0.1.2.3", true},    {"10.01.0.1", true},
        {"256.1.1.1", true}, {"10.256.1.1", true}, {"10.1.1.256", true},
        {"10..0.1", true},   {"localhost", true},  {"", true},
        {".10.0.1", true},   {"10.0.1.", true},    {"1000.0.0.1", true},
        {"10.0.0.01", true}, {"10.0.0.0", false},  {"server.zelmar.nl", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsHostName(QString::fromLatin1(c.text)), c.hostName) << c.text;
}

TEST(IsHostName, ALastPartTooLongForANumberIsRefused)
{
    // A last part too long to convert is not answered at all: the call throws
    // std::invalid_argument.
    EXPECT_THROW(IsHostName(QStringLiteral("10.0.0.99999999999")), std::invalid_argument);
}

// The names are found in any letter case and after any prefix such as "-", the value is everything
// after the first "=" (a=b), "userpass" sets both, and of two user parameters the first wins. As
// the cases show, "/user" without "=" becomes the user itself. The result is true only when both a
// user and a password were found.
TEST(ReadLoginParameters, UserAndPasswordFromAnyParameterThatNamesThem)
{
    const struct
    {
        QStringList parameters;
        bool found;
        const char *user;
        const char *password;
    } cases[] = {
        {{"-User=jansen", "-PASSWORD=geheim"}, true, "jansen", "geheim"},
        {{"USER=a=b", "pass="}, true, "a=b", ""},
        {{"-password=x", "/user"}, true, "/user", "x"},
        {{"userpass=same"}, true, "same", "same"},
        {{"first", "user=one", "user=two", "pass=p"}, true, "one", "p"},
        {{"user=alleen"}, false, "", ""},
        {{"pass=alleen"}, false, "", ""},
        {{}, false, "", ""},
    };
    for (const auto &c : cases) {
        // Both outputs start non-empty, so the cases prove they are always overwritten: on false
        // they end empty even when one of the two was named.
        QString user = QStringLiteral("vooraf");
        QString password = QStringLiteral("vooraf");
        EXPECT_EQ(ReadLoginParameters(c.parameters, user, password), c.found)
            << c.parameters.join(u' ').toStdString();
        EXPECT_EQ(user, QString::fromLatin1(c.user));
        EXPECT_EQ(password, QString::fromLatin1(c.password));
    }
}

namespace {

// The fields of an answer the server accepted, with lower-case names and level 4, so the checks
// after the loop can see how LoginResult changes them.
Net::ParamList acceptedUser()
{
    Net::ParamList params;
    params.add(QStringLiteral("UserID"), Net::DataType::Integer).setInteger(7);
    params.add(QStringLiteral("UserName"), Net::DataType::String)
        .setString(QStringLiteral("de vries"));
    params.add(QStringLiteral("UserInitials"), Net::DataType::String)
        .setString(QStringLiteral("bdv"));
    params.add(QStringLiteral("UserLevel"), Net::DataType::Integer).setInteger(4);
    return params;
}

} // namespace

// Each case gets a fresh dialog over one shared module and main window, so the last, accepted case
// leaves the logged-in user that the checks after the loop read. Unverified, even code 0 fails
// with one box; verified with code 8 shows nothing and logs no one in.
TEST(LoginResult, OnlyAVerifiedCodeZeroLogsInAndAnUnknownCodeChangesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Sys::setApplicationFolder(folder.path());
    TdmXBQClient module(std::make_unique<Sys::MemoryPasswordStore>());
    dmXBQClient = &module;
    TfrmMain main;
    frmMain = &main;

    const struct
    {
        bool verified;
        int code;
        const char *message; // "" for none
        bool loggedIn;
    } cases[] = {
        {false, 0, "FOUT BIJ HET AANMELDEN OP VEILSYSTEEM ZELMAR.", false},
        {true, 8, "", false},
        {true, 0, "", true},
    };
    for (const auto &c : cases) {
        TfrmAanmelden dialog;
        QStringList shown;
        // Every modal window must be a warning box; its text is recorded and it is closed with OK
        // so the login call can go on.
        ModalWatcher watcher([&](QWidget *window) {
            auto *box = qobject_cast<TfrmWarningMessage *>(window);
            ASSERT_NE(box, nullptr);
            shown << box->memWarning->toPlainText().trimmed();
            box->acOKExecute();
        });
        // The last argument, 4, comes back as the user's type, checked after the loop.
        dialog.LoginResult(nullptr, c.verified, acceptedUser(), c.code, 4);
        EXPECT_EQ(shown, c.message[0] ? QStringList{QString::fromLatin1(c.message)} : QStringList{})
            << c.code;
        EXPECT_EQ(dialog.LoginOK(), c.loggedIn) << c.code;
        EXPECT_EQ(dmXBQClient->Session().LoggedInUser() != nullptr, c.loggedIn) << c.code;
    }
    // The user as the answer gives him: capitals, level 4 a commissionair, the id twice.
    const TUser &user = *dmXBQClient->Session().LoggedInUser();
    EXPECT_EQ(user.UserName(), QStringLiteral("DE VRIES"));
    EXPECT_EQ(user.UserInitials(), QStringLiteral("BDV"));
    EXPECT_EQ(user.UserLevel(), 2);
    EXPECT_EQ(user.UserID(), 7);
    EXPECT_EQ(user.LoginUserID(), 7);
    EXPECT_EQ(user.UserType(), 4);

    frmMain = nullptr;
    dmXBQClient = nullptr;
    Sys::setApplicationFolder(QString());
}

namespace {

// The answer to a login that the server's limits hold, as the protocol gives it.
Net::ParamList heldLogin(qint64 retryAfterMs)
{
    Net::ParamList params;
    params.add(QStringLiteral("LoginResult"), Net::DataType::Integer)
        .setInteger(Net::Login::LoginWait);
    params.add(Net::Login::RetryAfterMs, Net::DataType::Integer).setInteger(retryAfterMs);
    return params;
}

// The login dialog shown over a data module whose socket connects to a listener of the test's
// own: each attempt that the dialog sends shows as a connection there.
class HeldLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        Sys::setApplicationFolder(m_folder.path());
        m_module = std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
        dmXBQClient = m_module.get();
        ASSERT_TRUE(m_listener.listen(QHostAddress::LocalHost));
        // The listener's port is known only once it listens, and pointing the socket at it makes
        // every attempt land here.
        m_module->AstaClientSocket1().setPort(m_listener.serverPort());
        QObject::connect(&m_listener, &QTcpServer::newConnection, [this] {
            // The loop drains all pending connections, since one newConnection signal can stand
            // for several.
            while (QTcpSocket *s = m_listener.nextPendingConnection()) {
                ++m_attempts;
                s->close(); // the attempt ends without an answer; the count is what matters
            }
        });
        m_dialog = std::make_unique<TfrmAanmelden>();
        m_dialog->edUser->setText(QStringLiteral("koper"));
        m_dialog->edPassword->setText(QStringLiteral("koper"));
        // The dialog is shown, exposed and activated so the key clicks of the F2 and Esc test
        // reach it.
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        m_dialog->activateWindow();
    }

    void TearDown() override
    {
        // The dialog goes before the module it was built over, and the global is cleared only
        // after the module is gone.
        m_dialog.reset();
        m_module.reset();
        dmXBQClient = nullptr;
        Sys::setApplicationFolder(QString());
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TdmXBQClient> m_module;
    QTcpServer m_listener;
    int m_attempts = 0;
    std::unique_ptr<TfrmAanmelden> m_dialog;
};

// WaitText rounds the milliseconds left up to whole seconds and never shows fewer than 1: 14001
// gives 15, 14000 gives 14, 999 gives 1, and 0 or a negative value still give 1.
TEST(HeldLogin, TheWaitCountsWholeSecondsUpAndNeverShowsNone)
{
    const struct
    {
        qint64 leftMs;
        int seconds;
    } cases[] = {{15000, 15}, {14001, 15}, {14000, 14}, {999, 1}, {1, 1}, {0, 1}, {-5, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(TfrmAanmelden::WaitText(c.leftMs),
                  QStringLiteral("Te veel pogingen, opnieuw over %1 s (F2: nu)").arg(c.seconds))
            << c.leftMs;
    }
}

// A held login is no failure: the dialog tells the wait in its own line, no message box and no
// "mislukt", and sends the login again by itself when the server's time is up.
TEST_F(HeldLoginTest, TheDialogCountsDownAndSendsTheLoginAgainByItself)
{
    QStringList boxes;
    // The class name of any modal window is recorded and the window closed; the list must stay
    // empty because a held login shows no box.
    ModalWatcher watcher([&](QWidget *window) {
        boxes << QString::fromLatin1(window->metaObject()->className());
        window->close();
    });
    const int waitMs = 2000;
    QElapsedTimer since;
    since.start();
    qint64 attemptAtMs = -1;
    // A second handler on the same signal notes when the first attempt arrived, measured from just
    // before the held answer is given.
    QObject::connect(&m_listener, &QTcpServer::newConnection, [&] {
        if (attemptAtMs < 0)
            attemptAtMs = since.elapsed();
    });
    // Unverified with code LoginWait and a wait of 2000 ms: the dialog must treat this as held,
    // not as a failed login.
    m_dialog->LoginResult(nullptr, false, heldLogin(waitMs), Net::Login::LoginWait, 0);
    EXPECT_TRUE(m_dialog->WaitingForTurn());
    EXPECT_TRUE(m_dialog->lblWait->isVisible());
    EXPECT_EQ(m_dialog->lblWait->text(), TfrmAanmelden::WaitText(waitMs));
    EXPECT_FALSE(m_dialog->lblError->isVisible());
    EXPECT_FALSE(m_dialog->LoginOK());
    // The countdown moves on, and the login goes again when the server's time is up, not before.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_dialog->lblWait->text() == TfrmAanmelden::WaitText(1); }, waitMs + 10000));
    // qWaitFor keeps the event loop running, so the dialog's timers fire; the extra 10 s only
    // gives a slow machine room.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_attempts == 1; }, waitMs + 10000));
    // The resend may not come before the server's 2000 ms have passed.
    EXPECT_GE(attemptAtMs, waitMs);
    EXPECT_FALSE(m_dialog->WaitingForTurn());
    EXPECT_FALSE(m_dialog->lblWait->isVisible());
    // Once resent, the wait is over but the dialog stays open for the new answer.
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u' ').toStdString();
}

TEST_F(HeldLoginTest, F2SendsAtOnceAndEscGivesUp)
{
    // With a 60 s wait, a connection within the 5 s below can only come from F2, not from the
    // countdown.
    m_dialog->LoginResult(nullptr, false, heldLogin(60000), Net::Login::LoginWait, 0);
    ASSERT_TRUE(m_dialog->WaitingForTurn());
    QTest::keyClick(m_dialog.get(), Qt::Key_F2);
    EXPECT_FALSE(m_dialog->WaitingForTurn());
    EXPECT_FALSE(m_dialog->lblWait->isVisible());
    // The connect line replaces the wait line because an attempt is under way.
    EXPECT_TRUE(m_dialog->lblConnect->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_attempts == 1; }, 5000));

    // Held again: Esc ends the dialog and the wait with it.
    m_dialog->LoginResult(nullptr, false, heldLogin(60000), Net::Login::LoginWait, 0);
    ASSERT_TRUE(m_dialog->WaitingForTurn());
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_dialog->WaitingForTurn());
    EXPECT_FALSE(m_dialog->isVisible());
    // Esc rejects the dialog, so no login is taken over.
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(m_dialog->LoginOK());
}

} // namespace
