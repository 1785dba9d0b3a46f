#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The appserver executable as a child process on a free port. Its console (standard input) drives
// the auction state; what it logs on standard error is kept for log() and echoed to this process's
// standard error, so a failing test shows it. The destructor stops it, and a test process that
// ends otherwise (an abort, a kill) takes it along.
//
// Free of any test framework, so that a benchmark can start its server the same way.
class AppServerProcess
{
public:
    struct Options
    {
        QString databaseFile = {}; // created by the server when missing
        bool demo = false;         // --demo: fill the demo data into a new database
        int lots = -1;             // --lots N; below 0 the server's own number
        quint16 port = 0;          // 0: a free one
        QStringList extraArguments = {};
        int startTimeoutMs = 60000; // a demo catalogue takes a while under the sanitizers
        bool echoLog = true;
        QString program = {}; // another appserver build (an optimised one); empty: this build's
    };

    explicit AppServerProcess(const Options &options);
    ~AppServerProcess();
    AppServerProcess(const AppServerProcess &) = delete;
    AppServerProcess &operator=(const AppServerProcess &) = delete;

    // The port it listens on; 0 when it did not start, startError() then says why.
    quint16 port() const { return m_port; }
    const QString &startError() const { return m_startError; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    const QString &databaseFile() const { return m_databaseFile; }
    qint64 processId() const { return m_process.processId(); }

    // Runs one console command (e.g. "state 3") and returns its reply line ("ok: state 3"),
    // or an empty text when none came within the time.
    QString command(const QString &line, int timeoutMs = 10000);

    // Everything the server logged so far.
    QByteArray log();

    // Ends the server (terminate, then kill after five seconds); the destructor does it too.
    void stop();

    // Waits until the server ends by itself (after the console's "stop"): its exit code, or -1
    // when it still runs after the time or crashed.
    int waitForExit(int timeoutMs = 10000);

private:
    QString readLine(int timeoutMs);
    void takeLog();

    QProcess m_process;
    QString m_databaseFile;
    QString m_startError;
    QByteArray m_log;
    bool m_echoLog = true;
    quint16 m_port = 0;
};

// One run of the executable to its end, for what its command line and a failed start say.
struct AppServerRun
{
    int exitCode = -1; // -1: it did not end within the time, or crashed
    QString out;
    QString err;
};
AppServerRun runAppServer(const QStringList &arguments, int timeoutMs = 30000);
