#include "platform/ui/applicationrun.h"

#include <QCoreApplication>

namespace {

bool &terminateRequested()
{
    static bool requested = false;
    return requested;
}

bool &loopRunning()
{
    static bool running = false;
    return running;
}

} // namespace

void TerminateApplication()
{
    terminateRequested() = true;
    // Only a running application loop may be told to exit: Qt remembers an exit asked for outside
    // it and would end every later modal loop at once, until the application loop runs again.
    if (loopRunning())
        QCoreApplication::exit(0);
}

bool ApplicationTerminated()
{
    return terminateRequested();
}

int RunApplication()
{
    if (terminateRequested())
        return 0;
    loopRunning() = true;
    const int result = QCoreApplication::exec();
    loopRunning() = false;
    return result;
}

void ClearTerminateRequest()
{
    terminateRequested() = false;
}
