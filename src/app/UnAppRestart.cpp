/*
 * Wraps two platform calls for the client: a registry write whose failure is swallowed, and a
 * restart that launches the running executable again and then ends this process.
 */
#include "app/UnAppRestart.h"

#include "data/runlogged.h"
#include "platform/sys/commandline.h"
#include "platform/sys/programstart.h"
#include "platform/ui/applicationrun.h"

#include <QDir>
#include <QFileInfo>

void WriteRegistryString(Sys::RegistryRoot Root, const QString &Key, const QString &Name,
                         const QString &Value)
{
    // RunQuiet absorbs whatever the registry write throws, so a key that cannot be written never
    // interrupts the caller.
    RunQuiet([&] { Sys::writeRegistryString(Root, Key, Name, Value); });
}

void RestartApplication()
{
    const QString executable = Sys::executablePath();
    // Started directly, not through a shell, so that each parameter arrives whole.
    Sys::startProgram(
        {executable, Sys::commandLineParameters() << QStringLiteral("-RESTART"),
         QDir::toNativeSeparators(QFileInfo(executable).absolutePath() + QLatin1Char('/'))});
    // This process ends right after the start request, whether or not the new process actually
    // started.
    TerminateApplication();
}
