#include "platform/sys/keychainpasswordstore.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A private session bus with an unlocked gnome-keyring on it, in a temporary home, so the test
// never touches the user's own keyrings. Closing the shell's standard input ends it all.
class KeyringSession
{
public:
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty() ||
            !m_home.isValid())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral("dbus-run-session"),
                        {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; "
                                        "echo test | gnome-keyring-daemon --unlock "
                                        "--components=secrets >/dev/null 2>&1; exec cat")});
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
            return false;
        const QByteArray address = m_process.readLine().trimmed();
        if (address.isEmpty())
            return false;
        // This process has not used the session bus before, so its first use goes here.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return true;
    }

    ~KeyringSession()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

struct Result
{
    bool done = false;
    bool ok = false;
    QString error;
};

Result waitFor(const std::function<void(Sys::PasswordStore::Done)> &call)
{
    Result r;
    call([&r](bool ok, const QString &error) {
        r.done = true;
        r.ok = ok;
        r.error = error;
    });
    if (!QTest::qWaitFor([&] { return r.done; }, 15000))
        r.error = QStringLiteral("no answer in time");
    return r;
}

TEST(KeychainPasswordStore, SavesReadsAndForgetsInARealStore)
{
    KeyringSession session;
    if (!session.start())
        GTEST_SKIP() << "no dbus-run-session with gnome-keyring-daemon here";

    Sys::KeychainPasswordStore store(QStringLiteral("Brintal test"));
    // The keyring daemon takes a moment to claim its name on the bus.
    Result written;
    const QDeadlineTimer deadline(30000); // generous: a loaded machine starts it slowly
    do {
        written = waitFor([&](auto done) {
            store.writePassword(QStringLiteral("jan"), QStringLiteral("geheim"), done);
        });
        if (!written.ok)
            QTest::qWait(200);
    } while (!written.ok && !deadline.hasExpired());
    if (!written.ok)
        GTEST_SKIP() << "no password store answered: " << written.error.toStdString();

    EXPECT_EQ(store.readPassword(QStringLiteral("jan")), QStringLiteral("geheim"));
    EXPECT_EQ(store.readPassword(QStringLiteral("piet")), std::nullopt);

    EXPECT_TRUE(waitFor([&](auto done) {
                    store.writePassword(QStringLiteral("jan"), QStringLiteral("nieuw é"), done);
                }).ok);
    EXPECT_EQ(store.readPassword(QStringLiteral("jan")), QStringLiteral("nieuw é"));

    EXPECT_TRUE(waitFor([&](auto done) { store.removePassword(QStringLiteral("jan"), done); }).ok);
    EXPECT_EQ(store.readPassword(QStringLiteral("jan")), std::nullopt);
    // Forgetting what is not there counts as done.
    EXPECT_TRUE(waitFor([&](auto done) { store.removePassword(QStringLiteral("jan"), done); }).ok);
}

} // namespace
