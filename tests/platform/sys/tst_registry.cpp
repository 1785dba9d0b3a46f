#include "platform/sys/registry.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the desktop's per-user settings store at a temporary folder for one test.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
    }

    void TearDown() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
    }

    QTemporaryDir m_home;
};

} // namespace

TEST_F(RegistryTest, AStringWrittenUnderAKeyLandsInTheUsersStoreUnderTheKeysPath)
{
    const QString path = QStringLiteral("/opt/zelmar/brintal met spatie");
    ASSERT_TRUE(Sys::writeRegistryString(Sys::RegistryRoot::CurrentUser,
                                         QStringLiteral("SOFTWARE\\XBQ"), QStringLiteral("BRINTAL"),
                                         path));

    EXPECT_EQ(Sys::readRegistryString(Sys::RegistryRoot::CurrentUser,
                                      QStringLiteral("SOFTWARE\\XBQ"), QStringLiteral("BRINTAL")),
              path);
    // Another program finds it in the file that the key's path names.
    const QSettings file(m_home.filePath(QStringLiteral("SOFTWARE/XBQ.conf")),
                         QSettings::NativeFormat);
    EXPECT_EQ(file.value(QStringLiteral("BRINTAL")).toString(), path);

    // Written again at the next start: the value is replaced.
    ASSERT_TRUE(Sys::writeRegistryString(Sys::RegistryRoot::CurrentUser,
                                         QStringLiteral("SOFTWARE\\XBQ"), QStringLiteral("BRINTAL"),
                                         QStringLiteral("/elders")));
    EXPECT_EQ(Sys::readRegistryString(Sys::RegistryRoot::CurrentUser,
                                      QStringLiteral("SOFTWARE\\XBQ"), QStringLiteral("BRINTAL")),
              QStringLiteral("/elders"));
}

TEST_F(RegistryTest, AKeyThatCannotBeCreatedIsReportedNotThrown)
{
    // The store's folder is a file, so no key can be created below it.
    QFile blocker(m_home.filePath(QStringLiteral("bestand")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());

    EXPECT_FALSE(Sys::writeRegistryString(Sys::RegistryRoot::CurrentUser,
                                          QStringLiteral("SOFTWARE\\XBQ"),
                                          QStringLiteral("BRINTAL"), QStringLiteral("/x")));
    EXPECT_FALSE(Sys::writeRegistryString(Sys::RegistryRoot::CurrentUser, QString(),
                                          QStringLiteral("BRINTAL"), QStringLiteral("/x")));
}
