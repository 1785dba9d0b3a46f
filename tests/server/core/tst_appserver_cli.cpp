// The appserver executable's command line.

#include "support/appserverprocess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AppserverCommandLine, HelpAndWrongOptions)
{
    // --help must exit with 0 and name each of the four options in its output.
    const AppServerRun help = runAppServer({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *option : {"--db", "--port", "--demo", "--lots"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;

    // A port that is not a number, above 65535 or negative, a --lots that is not a number, an
    // unknown option and a stray argument must each exit with status 2 and write to stderr.
    const QStringList wrong[] = {
        {QStringLiteral("--port"), QStringLiteral("abc")},
        {QStringLiteral("--port"), QStringLiteral("65536")},
        {QStringLiteral("--port"), QStringLiteral("-1")},
        {QStringLiteral("--lots"), QStringLiteral("many")},
        {QStringLiteral("--frobnicate")},
        {QStringLiteral("extra")},
    };
    for (const QStringList &args : wrong) {
        const AppServerRun r = runAppServer(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
}

// A database in a folder that does not exist cannot be opened. The run must end with status 1 and
// never print a listening line.
TEST(AppserverCommandLine, ADatabaseThatCannotBeOpenedEndsWithStatus1)
{
    QTemporaryDir dir;
    const AppServerRun r =
        runAppServer({QStringLiteral("--db"), dir.filePath(QStringLiteral("no/such/folder/x.db")),
                      QStringLiteral("--port"), QStringLiteral("0")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.out.contains(QLatin1String("listening")));
}
