#pragma once

#include <QString>
#include <QStringList>

namespace Sys {

// The program's parameters as the platform hands them over, from the first to the last, without
// the executable's own path; unless a test set others.
QStringList commandLineParameters();

// Makes commandLineParameters() answer Parameters (tests); resetCommandLineParameters() returns
// to the real ones.
void setCommandLineParameters(const QStringList &parameters);
void resetCommandLineParameters();

// The full path of the running executable.
QString executablePath();

} // namespace Sys
