#include "data/unLocalLog.h"

#include "platform/sys/appfolder.h"
#include "platform/ui/rtfwriter.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

constexpr int kFontPoints = 8;      // "MS Sans Serif", 11 pixels high
constexpr int kMaxProbes = 1000000; // log files looked past before a save gives up

std::unique_ptr<TfrmLocalLog> &logWindow()
{
    static std::unique_ptr<TfrmLocalLog> window;
    return window;
}

QString logFolder()
{
    QString folder = Sys::applicationFolder();
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + QStringLiteral("LOGGING/");
}

// Writes content to the first free "Logging n.txt"; False when no file could be written.
bool writeNewLogFile(const QString &folder, const QByteArray &content)
{
    for (int n = 1; n <= kMaxProbes; ++n) {
        const QString name = folder + QStringLiteral("Logging %1.txt").arg(n);
        if (QFile::exists(name))
            continue;
        QFile file(name);
        // Created exclusively: another instance that took this number meanwhile keeps its file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFile::exists(name))
                continue;
            return false;
        }
        const bool written = file.write(content) == content.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            // The lines stay pending and go into the next file; leave no half copy of them.
            QFile::remove(name);
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

TfrmLocalLog::TfrmLocalLog(QObject *parent)
    : QObject(parent)
{}

QByteArray TfrmLocalLog::content() const
{
    return rtfDocument(m_lines, QStringLiteral("MS Sans Serif"), kFontPoints);
}

QString LocalLogLine(const QDateTime &moment, const QString &Text)
{
    QString stamp = moment.date().toString(QStringLiteral("dd-MM-yyyy"));
    if (moment.time().msecsSinceStartOfDay() != 0)
        stamp += u' ' + moment.time().toString(QStringLiteral("hh:mm:ss"));
    return stamp + QStringLiteral(" : ") + Text;
}

TfrmLocalLog *frmLocalLog()
{
    return logWindow().get();
}

void FreeLocalLog()
{
    logWindow().reset();
}

void SaveLocalLog()
{
    try {
        const QString folder = logFolder();
        if (!QDir().mkpath(folder))
            return;
        TfrmLocalLog *log = frmLocalLog();
        if (!log || log->isEmpty())
            return;
        if (writeNewLogFile(folder, log->content()))
            log->clear();
    } catch (...) {
        // The log never raises; the lines stay pending.
    }
}

void LocalLog(const QString &Text)
{
    try {
        if (!logWindow())
            logWindow() = std::make_unique<TfrmLocalLog>();
        logWindow()->addLine(LocalLogLine(QDateTime::currentDateTime(), Text));
        SaveLocalLog();
    } catch (...) {
        if (TfrmLocalLog *log = frmLocalLog())
            log->clear();
    }
}

void WriteLogging(const QString &Text)
{
    try {
        LocalLog(Text);
    } catch (...) {
    }
}
