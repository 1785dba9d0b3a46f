/*
 * Starts detached programs through a replaceable starter held in a function-local static, and
 * opens locations with the desktop's handler.
 */
#include "platform/sys/programstart.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace Sys {

namespace {

ProgramStarter &starter()
{
    static ProgramStarter current;
    return current;
}

} // namespace

bool startProgram(const ProgramStart &start)
{
    // An empty std::function tests false, so after setProgramStarter({}) the real start runs
    // again.
    if (starter())
        return starter()(start);
    return QProcess::startDetached(start.program, start.arguments, start.workingFolder);
}

void setProgramStarter(ProgramStarter replacement)
{
    starter() = std::move(replacement);
}

bool openLocation(const QString &location)
{
    const QUrl url = QUrl::fromUserInput(location);
    // fromUserInput turns a plain local path into a file URL.
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace Sys
