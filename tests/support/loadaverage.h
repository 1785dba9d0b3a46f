#pragma once

#include <QFile>
#include <QString>

// The machine's load average over 1, 5 and 15 minutes, for a bench to print beside its figures;
// "?" where /proc/loadavg is not there.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}
