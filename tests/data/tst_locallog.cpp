/*
 * Tests the local log. LocalLog writes each line as a one-paragraph Rich Text Format file named
 * Logging N.txt in a LOGGING folder under the application folder, taking the first unused number.
 * Lines that cannot be saved stay in the frmLocalLog buffer and go into the next file that
 * SaveLocalLog writes. FreeLocalLog drops that buffer, and LocalLogLine builds the date-stamped
 * line. One test runs the test binary twice as child processes to check that two programs writing
 * at once lose no lines.
 */
#include "data/unLocalLog.h"

#include "platform/sys/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test logs into a fresh folder of its own, with a fresh log.
class LocalLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        // Freeing before each test keeps a buffer left by an earlier test from carrying lines or
        // state into this one.
        FreeLocalLog();
    }
    void TearDown() override
    {
        FreeLocalLog();
        // An empty folder unsets the test folder, so later code does not write into the temporary
        // folder once it is removed.
        Sys::setApplicationFolder(QString());
    }

    QString logFolder() const { return m_dir.filePath(QStringLiteral("LOGGING")); }
    QString logFile(int n) const { return logFolder() + QStringLiteral("/Logging %1.txt").arg(n); }
    // The list is sorted by name, which matches numeric order only while numbers stay below 10;
    // the tests that compare whole lists keep to that.
    QStringList files() const { return QDir(logFolder()).entryList(QDir::Files, QDir::Name); }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // A missing or unreadable file reads as empty, so a check fails on the content instead of
        // on the open.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// The paragraphs of a Rich Text Format file as unrtf reads them.
QStringList paragraphsByUnrtf(const QString &path)
{
    // Runs the external unrtf tool and returns the visible text of each paragraph. A failure comes
    // back as a single paragraph naming the error, so the size check fails with a readable
    // message.
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    if (!unrtf.waitForFinished(10000) || unrtf.exitCode() != 0)
        return {QStringLiteral("unrtf failed: ") + QString::fromUtf8(unrtf.readAllStandardError())};
    const QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    // Only the part between the body tags is kept; 6 is the length of "<body>".
    QString body = html.mid(html.indexOf(QStringLiteral("<body>")) + 6);
    body = body.left(body.indexOf(QStringLiteral("</body>")));
    // unrtf ends each paragraph with a line break tag.
    QStringList paragraphs;
    for (QString part : body.split(QStringLiteral("<br>"))) {
        // All remaining tags are stripped and blank pieces are dropped, so only the visible text
        // of each paragraph is compared.
        part.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        part = part.trimmed();
        if (!part.isEmpty())
            paragraphs.append(part);
    }
    return paragraphs;
}

} // namespace

// A time of exactly midnight is left out of the line, while one second past it is printed. An
// empty text still ends in the blank and colon.
TEST(LocalLogLine, DateTimeBlankColonText)
{
    const QDate day(2021, 6, 5);
    EXPECT_EQ(LocalLogLine(QDateTime(day, QTime(14, 3, 22)), QStringLiteral("x")),
              "05-06-2021 14:03:22 : x");
    EXPECT_EQ(LocalLogLine(QDateTime(day, QTime(0, 0, 0)), QStringLiteral("middernacht")),
              "05-06-2021 : middernacht");
    EXPECT_EQ(LocalLogLine(QDateTime(day, QTime(0, 0, 1)), QString()), "05-06-2021 00:00:01 : ");
}

// Three lines give three files, each starting as RTF and holding one paragraph with its own text.
// After successful writes the buffer exists but is empty.
TEST_F(LocalLogTest, EveryLineGoesToANewFileNumberedFromOne)
{
    LocalLog(QStringLiteral("een"));
    LocalLog(QStringLiteral("twee"));
    LocalLog(QStringLiteral("drie"));
    EXPECT_EQ(files(), QStringList({"Logging 1.txt", "Logging 2.txt", "Logging 3.txt"}));
    const char *texts[] = {"een", "twee", "drie"};
    for (int n = 1; n <= 3; ++n) {
        const QByteArray content = read(logFile(n));
        EXPECT_TRUE(content.startsWith("{\\rtf1")) << n;
        EXPECT_EQ(content.count("\\par\r\n"), 1) << n;
        EXPECT_TRUE(content.contains(QByteArray(" : ") + texts[n - 1] + "\\par")) << n;
    }
    ASSERT_NE(frmLocalLog(), nullptr);
    EXPECT_TRUE(frmLocalLog()->isEmpty());
}

// Files 1 and 3 already exist, so the new lines take 2 and then 4, and the old files keep their
// content.
TEST_F(LocalLogTest, TheFirstFreeNumberIsUsedAndNoFileIsOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    for (int n : {1, 3}) {
        QFile file(logFile(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("oud");
    }
    LocalLog(QStringLiteral("nieuw"));
    EXPECT_TRUE(read(logFile(2)).contains(" : nieuw"));
    LocalLog(QStringLiteral("nog een"));
    EXPECT_TRUE(read(logFile(4)).contains(" : nog een"));
    EXPECT_EQ(read(logFile(1)), "oud");
    EXPECT_EQ(read(logFile(3)), "oud");
}

// With no buffered lines a save only creates the folder, and no buffer object is made.
TEST_F(LocalLogTest, SavingNothingCreatesTheFolderAndNoFile)
{
    SaveLocalLog();
    EXPECT_TRUE(QDir(logFolder()).exists());
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(frmLocalLog(), nullptr);
}

TEST_F(LocalLogTest, LinesThatCouldNotBeWrittenGoIntoTheNextFile)
{
    // A file where the folder should be makes every save fail.
    QFile blocker(logFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A backslash, braces and non-ASCII characters exercise how the line is escaped for RTF.
    LocalLog(QStringLiteral("C:\\pad\\{haakjes} é €"));
    WriteLogging(QStringLiteral("tweede\tregel"));
    ASSERT_NE(frmLocalLog(), nullptr);
    EXPECT_EQ(frmLocalLog()->lines().size(), 2);

    // Once the folder can be created, a single save writes both buffered lines into one file and
    // empties the buffer.
    ASSERT_TRUE(QFile::remove(logFolder()));
    SaveLocalLog();
    EXPECT_EQ(files(), QStringList({"Logging 1.txt"}));
    EXPECT_TRUE(frmLocalLog()->isEmpty());

    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is not installed";
    const QStringList paragraphs = paragraphsByUnrtf(logFile(1));
    ASSERT_EQ(paragraphs.size(), 2) << qPrintable(paragraphs.join(u'|'));
    // unrtf may give the accented characters as HTML entities or as the characters themselves, so
    // either ending is accepted.
    EXPECT_TRUE(paragraphs[0].endsWith(QStringLiteral(" : C:\\pad\\{haakjes} &eacute; &euro;")) ||
                paragraphs[0].endsWith(QStringLiteral(" : C:\\pad\\{haakjes} é €")))
        << qPrintable(paragraphs[0]);
    // Only the start of the tab line is checked, so the test does not depend on how unrtf shows a
    // tab.
    EXPECT_TRUE(paragraphs[1].contains(QStringLiteral(" : tweede"))) << qPrintable(paragraphs[1]);
}

// After freeing, numbering still skips the existing file, so the second line goes to a second
// file.
TEST_F(LocalLogTest, AFreedLogStartsAgainAtTheNextLine)
{
    LocalLog(QStringLiteral("een"));
    FreeLocalLog();
    EXPECT_EQ(frmLocalLog(), nullptr);
    LocalLog(QStringLiteral("twee"));
    EXPECT_EQ(files().size(), 2);
}

// Run by TwoRunningProgramsNeverOverwriteEachOthersFiles in child processes; skipped otherwise.
TEST(LocalLogChild, LogsLinesIntoTheFolderItIsGiven)
{
    // Without the folder variable, which only the parent test sets, this test does nothing.
    const QString folder = qEnvironmentVariable("BRINTAL_LOG_CHILD_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as a child of another test";
    Sys::setApplicationFolder(folder);
    const QString name = qEnvironmentVariable("BRINTAL_LOG_CHILD_NAME");
    for (int i = 0; i < 100; ++i)
        LocalLog(QStringLiteral("%1 regel %2").arg(name).arg(i));
    FreeLocalLog();
    Sys::setApplicationFolder(QString());
}

TEST_F(LocalLogTest, TwoRunningProgramsNeverOverwriteEachOthersFiles)
{
    QList<QProcess *> children;
    for (const char *name : {"A", "B"}) {
        auto *child = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRINTAL_LOG_CHILD_FOLDER"), m_dir.path());
        env.insert(QStringLiteral("BRINTAL_LOG_CHILD_NAME"), QString::fromLatin1(name));
        child->setProcessEnvironment(env);
        // Each child runs this same test binary, filtered to the child test, with its own name and
        // the shared folder.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=LocalLogChild.*")});
        children.append(child);
    }
    for (QProcess *child : children) {
        EXPECT_TRUE(child->waitForFinished(60000));
        // The child's output is printed when its exit code is not zero, to show what went wrong
        // inside it.
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString();
        delete child;
    }

    const QStringList names = files();
    // 100 lines from each child give 200 files only if no number was handed out twice.
    EXPECT_EQ(names.size(), 200);
    QSet<QString> lines;
    for (const QString &name : names) {
        const QByteArray content = read(logFolder() + u'/' + name);
        EXPECT_EQ(content.count("\\par\r\n"), 1) << qPrintable(name);
        // The text of each file is taken between the first " : " and the first \par, which is the
        // logged line, such as "A regel 0".
        const qsizetype start = content.indexOf(" : ") + 3;
        lines.insert(QString::fromLatin1(content.mid(start, content.indexOf("\\par") - start)));
    }
    EXPECT_EQ(lines.size(), 200); // every line of both programs kept, none lost to the other
}
