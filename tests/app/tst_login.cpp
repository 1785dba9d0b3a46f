#include "app/unAanmelden.h"

#include <QStringList>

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
