// The client's real start (TProgram: login, the user's data behind the progress window, the main
// window) against appserver over loopback, from the start of the process to the main window
// shown. Each start is a process of its own, so every one pays what a first start pays (a fresh
// heap, a fresh session on the server).
// Goals: 2,000 lots within 0.15 s, 50,000 lots within 0.6 s (the maximum of the runs).
//
//   bench_start [lots ...] [--db-dir DIR] [--runs N]   (default 2000 50000; DIR keeps the filled
//                                                       databases for the next run)
//
// APPSERVER=path runs that appserver instead of the one built beside the bench.

#include "app/application.h"
#include "app/unMain.h"
#include "app/unProgram.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/commandline.h"
#include "platform/sys/memorypasswordstore.h"
#include "support/appserverprocess.h"
#include "support/eventwait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// One start in this process; prints the milliseconds from main() to the main window shown.
int startOnce(int argc, char **argv, quint16 port, const QElapsedTimer &sinceMain)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QTemporaryDir dir;
    Sys::setApplicationFolder(dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    Sys::setCommandLineParameters({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
    TProgram::Options options;
    options.passwordStore = std::make_unique<Sys::MemoryPasswordStore>();
    options.port = port;
    TProgram program(std::move(options));
    TfrmMain &main = program.MainForm();
    main.showMaximized();
    if (!waitForEvents([&] { return main.windowHandle() && main.windowHandle()->isExposed(); },
                       60000))
        return 1;
    std::printf("shown %.1f\n", sinceMain.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    return 0;
}

struct Runs
{
    std::vector<double> inProcess; // main() to shown
    std::vector<double> wall;      // process start to shown
};

Runs measure(const QString &self, quint16 port, int runs)
{
    Runs r;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        QElapsedTimer wall;
        wall.start();
        child.start(self, {QStringLiteral("--child"), QString::number(port)});
        if (!child.waitForStarted(10000))
            break;
        double shownAt = -1;
        QByteArray out;
        while (child.state() == QProcess::Running || child.bytesAvailable() > 0) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
            const int at = out.indexOf("shown ");
            if (at >= 0 && out.indexOf('\n', at) > at && shownAt < 0) {
                shownAt = wall.nsecsElapsed() / 1e6;
                r.inProcess.push_back(out.mid(at + 6, out.indexOf('\n', at) - at - 6).toDouble());
                r.wall.push_back(shownAt);
            }
            if (wall.elapsed() > 120000)
                child.kill();
        }
        child.waitForFinished(10000);
        if (shownAt < 0) {
            std::fprintf(stderr, "start %d did not show the main window: %s\n", i,
                         child.readAllStandardError().right(2000).constData());
            break;
        }
    }
    return r;
}

QString summary(std::vector<double> v)
{
    if (v.empty())
        return QStringLiteral("-");
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 / %2 / %3")
        .arg(v.front(), 0, 'f', 0)
        .arg(v[v.size() / 2], 0, 'f', 0)
        .arg(v.back(), 0, 'f', 0);
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return startOnce(argc, argv, quint16(QByteArray(argv[2]).toUInt()), sinceMain);

    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString dbDir;
    int runs = 5;
    std::vector<int> lotCounts;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db-dir") && i + 1 < args.size())
            dbDir = args[++i];
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else
            lotCounts.push_back(args[i].toInt());
    }
    if (lotCounts.empty())
        lotCounts = {2000, 50000};
    QTemporaryDir temp;
    if (dbDir.isEmpty())
        dbDir = temp.path();
    QDir().mkpath(dbDir);

    std::printf("start to the main window shown, min / median / max of %d starts (ms)\n", runs);
    for (int lots : lotCounts) {
        AppServerProcess server(
            {.databaseFile = QDir(dbDir).filePath(QStringLiteral("start-%1.db").arg(lots)),
             .demo = true,
             .lots = lots,
             .startTimeoutMs = 900000,
             .echoLog = false,
             .program = qEnvironmentVariable("APPSERVER")});
        if (server.port() == 0) {
            std::fprintf(stderr, "%s\n", qPrintable(server.startError()));
            return 1;
        }
        // An active newsletter shows at the start and waits for the user; the start measured is
        // the one without it.
        server.command(QStringLiteral("newsletter off"));
        const QString before = loadAverage();
        const Runs r = measure(QCoreApplication::applicationFilePath(), server.port(), runs);
        std::printf("%6d lots: in process %s, from process start %s   (load %s -> %s)\n", lots,
                    qPrintable(summary(r.inProcess)), qPrintable(summary(r.wall)),
                    qPrintable(before), qPrintable(loadAverage()));
        if (int(r.inProcess.size()) != runs)
            return 1;
    }
    return 0;
}
