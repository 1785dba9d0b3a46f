#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Sys {

// A program to start: the executable, its arguments (each handed over whole, never through a
// shell) and its working folder.
struct ProgramStart
{
    QString program;
    QStringList arguments;
    QString workingFolder;
};

// Starts the program as a process of its own that outlives this one; True when it started.
// Goes through the starter set with setProgramStarter, when one is set.
bool startProgram(const ProgramStart &start);

// Replaces how programs are started (tests observe a start without performing it); an empty
// starter restores the real one.
using ProgramStarter = std::function<bool(const ProgramStart &)>;
void setProgramStarter(ProgramStarter starter);

// Opens a location (a web address or a file) with the program the desktop has for it.
bool openLocation(const QString &location);

} // namespace Sys
