/*
 * Tests Sys::startProgram, which launches a program with an argument list and a working folder and
 * reports whether it started. It also tests Sys::setProgramStarter, which routes starts to a
 * callback until it is reset with an empty function. A last test checks VersionInfo's description
 * and its four-part version string.
 */
#include "platform/sys/programstart.h"
#include "platform/sys/versioninfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(ProgramStart, AReplacedStarterSeesTheStartInsteadOfPerformingIt)
{
    QList<Sys::ProgramStart> seen;
    // While the callback is installed it receives each start, and its return value is what
    // startProgram returns.
    Sys::setProgramStarter([&](const Sys::ProgramStart &start) {
        seen.append(start);
        return true;
    });
    const Sys::ProgramStart start{QStringLiteral("/opt/brintal/brintal"),
                                  {QStringLiteral("user=a b"), QStringLiteral("-RESTART")},
                                  QStringLiteral("/opt/brintal/")};
    EXPECT_TRUE(Sys::startProgram(start));
    // Resetting with an empty function makes the next test perform a real start.
    Sys::setProgramStarter({});

    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].program, start.program);
    EXPECT_EQ(seen[0].arguments, start.arguments);
    EXPECT_EQ(seen[0].workingFolder, start.workingFolder);
}

TEST(ProgramStart, StartsTheProgramDirectlyWithEachArgumentWholeInItsWorkingFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // No shell: a blank, a quote and a ";" reach the program as they are, in one argument.
    const QString odd = QStringLiteral("a b\"c;d");
    // sh gets "sh" as $0, so "$@" holds odd and -RESTART. Each is written followed by '|' into a
    // file in the working folder, which checks both how arguments are split and which folder is
    // used.
    ASSERT_TRUE(Sys::startProgram(
        {QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\" > \"$PWD/args\""),
          QStringLiteral("sh"), odd, QStringLiteral("-RESTART")},
         folder.path()}));
    QFile args(folder.filePath(QStringLiteral("args")));
    // The test polls for up to ten seconds for the file to appear and fill, since it does not wait
    // on the started program.
    ASSERT_TRUE(QTest::qWaitFor([&] { return args.exists() && args.size() > 0; }, 10000));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()), odd + QStringLiteral("|-RESTART|"));

    // A program that does not exist makes startProgram return false.
    EXPECT_FALSE(Sys::startProgram({folder.filePath(QStringLiteral("bestaat-niet")), {}, {}}));
}

TEST(VersionInfo, TheProgramIsBrintalWithAFourPartVersion)
{
    const Sys::VersionInfo info;
    EXPECT_EQ(info.fileDescription(), QStringLiteral("Brintal"));
    // The version must be exactly four dot-separated groups of digits, such as 1.2.3.4.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(info.fileVersion())
                    .hasMatch())
        << info.fileVersion().toStdString();
}
