/*
 * Checks how the module reads its settings file beside the executable and writes it back, keeping
 * the saved password in the password store. The file is read once, at construction. The server
 * section's address goes into the ServerAddress global. The user section gives autosave, the user
 * name and a password; when autosave is on and the file's own password is empty, the password
 * comes from the store. SaveLoginSettings rewrites the user section in place, leaves other
 * sections as they were and puts the password in the store, not the file. It writes only to a file
 * that exists at the time it is called. A missing store, an unwritable file or a refused value
 * does not throw.
 */
#include "tst_clientdatamodule_fixture.h"

#include "data/unMoxIni.h"

#include <QDir>
#include <QFileInfo>

namespace {

using SettingsTest = ClientDataModuleTest;

TEST_F(SettingsTest, SettingsFileLiesBesideTheExecutableNamedAfterIt)
{
    // The path is the folder set in SetUp plus the executable's file name with .ini appended.
    const QFileInfo file(TdmXBQClient::SettingsFilePath());
    EXPECT_EQ(file.absolutePath(), QDir(m_dir.path()).absolutePath());
    EXPECT_EQ(file.fileName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                                   QStringLiteral(".ini"));
}

TEST_F(SettingsTest, WithoutSettingsFileDefaultsAndNothingIsEverWritten)
{
    // ServerAddress is a global, so it gets a stale value first, to show that construction
    // overwrites it.
    ServerAddress = QStringLiteral("left over");
    TdmXBQClient &dm = module();
    // With no file, the address falls back to 127.0.0.1.
    EXPECT_EQ(ServerAddress, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(dm.SavedAutoSave());
    EXPECT_EQ(dm.SavedUserName(), QString());
    EXPECT_EQ(dm.SavedPassword(), QString());
    // MoxIni has no file name when no file existed at construction.
    EXPECT_EQ(dm.MoxIni().FileName(), QString());
    EXPECT_FALSE(dm.Connected());
    EXPECT_FALSE(dm.tmrTijd().isActive());
    EXPECT_FALSE(dm.tmrTijdVerhandel().isActive());
    EXPECT_FALSE(dm.tmrCheckalive().isActive());

    // Saving keeps the values in memory, even though there is nowhere to write them.
    dm.SaveLoginSettings(true, QStringLiteral("jan"), QStringLiteral("geheim"));
    EXPECT_TRUE(dm.SavedAutoSave());
    EXPECT_EQ(dm.SavedUserName(), QStringLiteral("jan"));
    EXPECT_EQ(dm.SavedPassword(), QStringLiteral("geheim"));
    EXPECT_FALSE(QFile::exists(TdmXBQClient::SettingsFilePath()));
    // The store stays empty too, so without a file the password is not stored either.
    EXPECT_TRUE(m_store->entries().isEmpty());
}

TEST_F(SettingsTest, ReadsServerAddressAndSavedLogin)
{
    // Section and key names are matched regardless of case, since [server] and IPADDRESS are read.
    // The empty password= sends the lookup to the store, under the user name.
    writeSettings("[server]\nIPADDRESS=veiling.zelmar.nl\n[USERINFO]\nautosave=1\nusername=jan\n"
                  "password=\n");
    // Written before module(), because the template is copied into the module's store only at
    // creation.
    m_storeTemplate.writePassword(QStringLiteral("jan"), QStringLiteral("uit de kluis"), {});
    TdmXBQClient &dm = module();
    EXPECT_EQ(ServerAddress, QStringLiteral("veiling.zelmar.nl"));
    EXPECT_TRUE(dm.SavedAutoSave());
    EXPECT_EQ(dm.SavedUserName(), QStringLiteral("jan"));
    EXPECT_EQ(dm.SavedPassword(), QStringLiteral("uit de kluis"));
    EXPECT_EQ(dm.MoxIni().FileName(), TdmXBQClient::SettingsFilePath());
}

TEST_F(SettingsTest, PlainPasswordOfAnOlderVersionIsStillTaken)
{
    writeSettings("[USERINFO]\nautosave=1\nusername=jan\npassword=oud\n");
    m_storeTemplate.writePassword(QStringLiteral("jan"), QStringLiteral("kluis"), {});
    // A non-empty password in the file wins over the store's entry.
    EXPECT_EQ(module().SavedPassword(), QStringLiteral("oud"));
}

TEST_F(SettingsTest, StoreIsNotAskedWhenAutoSaveIsOff)
{
    writeSettings("[USERINFO]\nautosave=yes\nusername=jan\n");
    m_storeTemplate.writePassword(QStringLiteral("jan"), QStringLiteral("kluis"), {});
    TdmXBQClient &dm = module();
    EXPECT_FALSE(dm.SavedAutoSave()); // "yes" is no integer
    EXPECT_EQ(dm.SavedUserName(), QStringLiteral("jan"));
    // With autosave off the store is not consulted, so the password stays empty even though the
    // store holds one.
    EXPECT_EQ(dm.SavedPassword(), QString());
}

TEST_F(SettingsTest, FileWithoutServerSectionGivesEmptyAddress)
{
    // autosave=2 counts as on, just as 1 does.
    writeSettings("[USERINFO]\nautosave=2\n");
    TdmXBQClient &dm = module();
    EXPECT_EQ(ServerAddress, QString());
    EXPECT_TRUE(dm.SavedAutoSave());
}

TEST_F(SettingsTest, SaveWritesNameAndAutoSaveAndPutsPasswordInTheStore)
{
    writeSettings(
        "[SERVER]\nipaddress=10.1.2.3\n[USERINFO]\nautosave=0\nusername=\npassword=oud\n");
    TdmXBQClient &dm = module();
    dm.SaveLoginSettings(true, QStringLiteral("jan"), QStringLiteral("geheim"));
    // autosave, username and password are rewritten in place and [SERVER] is left as it was. The
    // password key stays, but empty.
    EXPECT_EQ(readSettings(), QByteArray("[SERVER]\nipaddress=10.1.2.3\n[USERINFO]\nautosave=1\n"
                                         "username=jan\npassword=\n"));
    EXPECT_EQ(m_store->readPassword(QStringLiteral("jan")), QStringLiteral("geheim"));
    EXPECT_FALSE(readSettings().contains("geheim"));

    // A different user saved next replaces the first one's password.
    dm.SaveLoginSettings(true, QStringLiteral("piet"), QStringLiteral("anders"));
    // The store holds one entry, because the earlier user's entry was removed.
    EXPECT_EQ(m_store->entries().keys(), QStringList{QStringLiteral("piet")});

    // Switching autosave off clears the saved login, in the file and in the store.
    dm.SaveLoginSettings(false, QStringLiteral("piet"), QStringLiteral("anders"));
    EXPECT_EQ(readSettings(), QByteArray("[SERVER]\nipaddress=10.1.2.3\n[USERINFO]\nautosave=0\n"
                                         "username=\npassword=\n"));
    EXPECT_TRUE(m_store->entries().isEmpty());
    EXPECT_FALSE(dm.SavedAutoSave());
    EXPECT_EQ(dm.SavedUserName(), QString());
    EXPECT_EQ(dm.SavedPassword(), QString());
}

TEST_F(SettingsTest, WithoutAStoreTheNameIsSavedAndTheLogSaysThePasswordIsNot)
{
    writeSettings("[USERINFO]\n");
    // An unavailable store makes SaveLoginSettings log a line instead of storing the password.
    m_storeTemplate.setAvailable(false);
    TdmXBQClient &dm = module();
    dm.SaveLoginSettings(true, QStringLiteral("jan"), QStringLiteral("geheim"));
    // The name and autosave are still written, and the password key stays empty.
    EXPECT_EQ(readSettings(), QByteArray("[USERINFO]\nautosave=1\nusername=jan\npassword=\n"));

    // The log is a .txt file in a LOGGING folder beside the executable.
    const QStringList logs = QDir(m_dir.filePath(QStringLiteral("LOGGING")))
                                 .entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile log(m_dir.filePath(QStringLiteral("LOGGING/") + logs.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("SaveLoginSettings : password not saved")) << text.constData();
    // The logged line does not contain the password itself.
    EXPECT_FALSE(text.contains("geheim"));
}

TEST_F(SettingsTest, FileCreatedDuringTheRunIsWrittenAtLoginButNotRead)
{
    TdmXBQClient &dm = module();
    // Written after construction, so none of its values are read.
    writeSettings("[SERVER]\nipaddress=10.9.9.9\n[USERINFO]\nautosave=1\nusername=oud\n");
    EXPECT_EQ(ServerAddress, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(dm.SavedAutoSave());

    dm.SaveLoginSettings(true, QStringLiteral("jan"), QStringLiteral("geheim"));
    // Saving opens the file that now exists, so MoxIni gets its name only at this point.
    EXPECT_EQ(dm.MoxIni().FileName(), TdmXBQClient::SettingsFilePath());
    EXPECT_EQ(readSettings(), QByteArray("[SERVER]\nipaddress=10.9.9.9\n[USERINFO]\nautosave=1\n"
                                         "username=jan\npassword=\n"));
    // The new address is written back unchanged but is not loaded into ServerAddress.
    EXPECT_EQ(ServerAddress, QStringLiteral("127.0.0.1"));
}

TEST_F(SettingsTest, ARefusedValueWritesNoKeyAtAll)
{
    const QByteArray before("[USERINFO]\nautosave=0\nusername=piet\npassword=\n");
    writeSettings(before);
    TdmXBQClient &dm = module();
    // A newline in the user name is refused, and the save is abandoned without an exception.
    EXPECT_NO_THROW(dm.SaveLoginSettings(true, QStringLiteral("jan\nx"), QStringLiteral("geheim")));
    // The file is unchanged byte for byte; not even autosave, whose value was valid, is written.
    EXPECT_EQ(readSettings(), before);
}

TEST_F(SettingsTest, UnwritableSettingsFileIsSwallowed)
{
    writeSettings("[USERINFO]\n");
    // The file and its folder are both made read-only, so the file can neither be rewritten nor
    // replaced.
    QFile::setPermissions(TdmXBQClient::SettingsFilePath(), QFile::ReadOwner);
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    TdmXBQClient &dm = module();
    EXPECT_NO_THROW(dm.SaveLoginSettings(true, QStringLiteral("jan"), QStringLiteral("geheim")));
    // The in-memory name is updated even though the write failed.
    EXPECT_EQ(dm.SavedUserName(), QStringLiteral("jan"));
    // Write permission is restored so QTemporaryDir can remove the folder when the fixture is
    // destroyed.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
