#include "app/unAanmelden.h"
#include "app/unMain.h"
#include "common/unWarningMessage.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/net/paramlist.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "support/modalwindow.h"

#include <QStringList>
#include <QTemporaryDir>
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
    EXPECT_THROW(IsHostName(QStringLiteral("10.0.0.99999999999")), std::invalid_argument);
}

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
        QString user = QStringLiteral("vooraf");
        QString password = QStringLiteral("vooraf");
        EXPECT_EQ(ReadLoginParameters(c.parameters, user, password), c.found)
            << c.parameters.join(u' ').toStdString();
        EXPECT_EQ(user, QString::fromLatin1(c.user));
        EXPECT_EQ(password, QString::fromLatin1(c.password));
    }
}

namespace {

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
        {true, 7, "", false},
        {true, 0, "", true},
    };
    for (const auto &c : cases) {
        TfrmAanmelden dialog;
        QStringList shown;
        ModalWatcher watcher([&](QWidget *window) {
            auto *box = qobject_cast<TfrmWarningMessage *>(window);
            ASSERT_NE(box, nullptr);
            shown << box->memWarning->toPlainText().trimmed();
            box->acOKExecute();
        });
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
