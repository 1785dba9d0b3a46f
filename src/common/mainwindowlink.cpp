/*
 * The first link constructed claims a file-level pointer, and only that link clears it;
 * ChooseEndBuyer compares the selected end buyer's id before and after the main window's command.
 */
#include "common/mainwindowlink.h"

#include "data/unclientdatamodule.h"

namespace {
MainWindowLink *s_mainWindow = nullptr;
}

MainWindowLink *MainWindowLink::Instance()
{
    return s_mainWindow;
}

MainWindowLink::MainWindowLink()
{
    // A later link leaves the first one in place.
    if (!s_mainWindow)
        s_mainWindow = this;
}

MainWindowLink::~MainWindowLink()
{
    if (s_mainWindow == this)
        s_mainWindow = nullptr;
}

bool ChooseEndBuyer(EndBuyerChoice Choice)
{
    MainWindowLink *main = MainWindowLink::Instance();
    if (!main || !dmXBQClient)
        return false;
    const int before = dmXBQClient->Session().SelectedEndBuyer().UserID();
    main->RunEndBuyerCommand(Choice);
    return dmXBQClient && dmXBQClient->Session().SelectedEndBuyer().UserID() != before;
}
