/*
 * Gives the program's parameters, either from the platform or from a list a test stored in a
 * function-local static until resetCommandLineParameters() clears it.
 */
#include "platform/sys/commandline.h"

#include <QCoreApplication>

#include <optional>

namespace Sys {

namespace {

std::optional<QStringList> &overridden()
{
    static std::optional<QStringList> parameters;
    return parameters;
}

} // namespace

QStringList commandLineParameters()
{
    // An empty list set by a test still counts as an override, because optional tells set apart
    // from unset.
    if (overridden())
        return *overridden();
    // mid(1) drops the executable path at index 0.
    return QCoreApplication::arguments().mid(1);
}

void setCommandLineParameters(const QStringList &parameters)
{
    overridden() = parameters;
}

void resetCommandLineParameters()
{
    overridden().reset();
}

QString executablePath()
{
    return QCoreApplication::applicationFilePath();
}

} // namespace Sys
