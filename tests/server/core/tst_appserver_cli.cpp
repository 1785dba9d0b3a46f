// The appserver executable's command line.

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runAppserver(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(BRINTAL_APPSERVER), args);
    p.closeWriteChannel();
    Outcome r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(AppserverCommandLine, HelpAndWrongOptions)
{
    const Outcome help = runAppserver({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *option : {"--db", "--port", "--demo", "--lots"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;

    const QStringList wrong[] = {
        {QStringLiteral("--port"), QStringLiteral("abc")},
        {QStringLiteral("--port"), QStringLiteral("65536")},
        {QStringLiteral("--port"), QStringLiteral("-1")},
        {QStringLiteral("--lots"), QStringLiteral("many")},
        {QStringLiteral("--frobnicate")},
        {QStringLiteral("extra")},
    };
    for (const QStringList &args : wrong) {
        const Outcome r = runAppserver(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(AppserverCommandLine, ADatabaseThatCannotBeOpenedEndsWithStatus1)
{
    QTemporaryDir dir;
    const Outcome r =
        runAppserver({QStringLiteral("--db"), dir.filePath(QStringLiteral("no/such/folder/x.db")),
                      QStringLiteral("--port"), QStringLiteral("0")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.out.contains(QLatin1String("listening")));
}
