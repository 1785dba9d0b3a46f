/*
 * Runs the appserver executable as a child process through QProcess and talks to it over its
 * standard streams. The constructor builds the command line, starts the child and takes the port
 * from its first standard output line, which must read "listening on port N"; any other line, or
 * none in time, becomes startError and the child is stopped. After that, standard output carries
 * console replies, one line per command. takeLog moves standard error into m_log as it arrives and
 * once more after the child ends. runAppServer is a separate run to completion that collects both
 * outputs only at its end.
 */
#include "support/appserverprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <cstdio>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {

// The child gets SIGTERM when this process ends, however it ends.
void endWithThisProcess(QProcess &process)
{
#ifdef Q_OS_LINUX
    // Taken in the parent: the modifier runs in the child after the fork, where getpid would give
    // the child's own id instead.
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) // ended before the line above
            _exit(1);
    });
#else
    static_cast<void>(process);
#endif
}

} // namespace

AppServerProcess::AppServerProcess(const Options &options)
    : m_databaseFile(options.databaseFile)
    , m_echoLog(options.echoLog)
{
    QStringList arguments{QStringLiteral("--db"), options.databaseFile, QStringLiteral("--port"),
                          QString::number(options.port)};
    if (options.demo)
        arguments << QStringLiteral("--demo");
    if (options.lots >= 0)
        arguments << QStringLiteral("--lots") << QString::number(options.lots);
    arguments << options.extraArguments;

    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    endWithThisProcess(m_process);
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { takeLog(); });
    m_process.start(options.program.isEmpty() ? QStringLiteral(BRINTAL_APPSERVER) : options.program,
                    arguments);
    if (!m_process.waitForStarted(10000)) {
        m_startError = QStringLiteral("appserver did not start: ") + m_process.errorString();
        return;
    }
    const QString first = readLine(options.startTimeoutMs);
    static const QRegularExpression listening(QStringLiteral("^listening on port (\\d+)$"));
    const QRegularExpressionMatch match = listening.match(first);
    if (match.hasMatch()) {
        m_port = quint16(match.captured(1).toUInt());
        return;
    }
    // Drains standard error first, so that a child that wrote nothing on standard output still
    // leaves its logged text as the reason.
    takeLog();
    m_startError = QStringLiteral("appserver did not start: ") +
                   (first.isEmpty() ? QString::fromUtf8(m_log.trimmed()) : first);
    stop();
}

AppServerProcess::~AppServerProcess()
{
    stop();
}

QString AppServerProcess::command(const QString &line, int timeoutMs)
{
    m_process.write(line.toUtf8() + '\n');
    return readLine(timeoutMs);
}

QByteArray AppServerProcess::log()
{
    takeLog();
    return m_log;
}

void AppServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Standard input is closed first, so the console reading it sees its end; a child still
    // running five seconds after SIGTERM is killed.
    m_process.closeWriteChannel();
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    takeLog();
}

int AppServerProcess::waitForExit(int timeoutMs)
{
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return -1;
    takeLog();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString AppServerProcess::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Waits in steps of 100 ms, so a child that has ended stops the wait at once; past the
    // deadline, whatever partial line there is comes back trimmed, or an empty text.
    while (!m_process.canReadLine() && !deadline.hasExpired() &&
           m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(100);
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

void AppServerProcess::takeLog()
{
    const QByteArray bytes = m_process.readAllStandardError();
    if (bytes.isEmpty())
        return;
    m_log += bytes;
    if (m_echoLog) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
}

AppServerRun runAppServer(const QStringList &arguments, int timeoutMs)
{
    QProcess p;
    endWithThisProcess(p);
    p.start(QStringLiteral(BRINTAL_APPSERVER), arguments);
    p.closeWriteChannel();
    AppServerRun run;
    // On a timeout the child is killed, and run keeps exitCode -1 and empty texts.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    if (p.exitStatus() == QProcess::NormalExit)
        run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}
