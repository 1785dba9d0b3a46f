#include "common/mainwindowlink.h"

namespace {
MainWindowLink *s_mainWindow = nullptr;
}

MainWindowLink *MainWindowLink::Instance()
{
    return s_mainWindow;
}

MainWindowLink::MainWindowLink()
{
    if (!s_mainWindow)
        s_mainWindow = this;
}

MainWindowLink::~MainWindowLink()
{
    if (s_mainWindow == this)
        s_mainWindow = nullptr;
}
