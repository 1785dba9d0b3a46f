#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

// Holds the lines logged but not yet written to a file. It is never shown, so it needs no widget:
// created at the first LocalLog, kept for the run, freed by the main window when it closes.
class TfrmLocalLog : public QObject
{
    Q_OBJECT

public:
    explicit TfrmLocalLog(QObject *parent = nullptr);

    QStringList lines() const { return m_lines; }
    void addLine(const QString &line) { m_lines.append(line); }
    void clear() { m_lines.clear(); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // The pending lines as a Rich Text Format document, one paragraph per line.
    QByteArray content() const;

private:
    QStringList m_lines;
};

// Adds "date time : Text" to the local log and writes it to a new file at once. Never raises.
void LocalLog(const QString &Text);

// Writes the pending lines, if any, to a new file "Logging n.txt" in the folder "LOGGING" beside
// the executable (Sys::applicationFolder()), with n the first free number from 1, created
// exclusively so that no file is ever overwritten) and empties the list. The folder is created even
// when nothing is pending. Lines whose write failed stay pending for the next save. Never raises.
void SaveLocalLog();

// LocalLog inside a guard of its own, safe to call from any exception handler.
void WriteLogging(const QString &Text);

// Frees the local-log window; what it still holds is dropped, so save first.
void FreeLocalLog();

// The local-log window, or nullptr before the first LocalLog.
TfrmLocalLog *frmLocalLog();

// "dd-mm-yyyy hh:mm:ss : Text"; a time of exactly midnight shows the date alone.
QString LocalLogLine(const QDateTime &moment, const QString &Text);
