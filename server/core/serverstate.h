#pragma once

#include "platform/rtl/datetime.h"

#include <QString>

namespace Server {

// What the server tells every client at login and through broadcasts: the auction system's state.
struct ServerState
{
    int auctionState = 1; // 0 inactive, 1 bid entry, 2 matching, 3 trading period
    Rtl::DateTime catalogDate;
    Rtl::DateTime nextCatalogDate;
    Rtl::DateTime nextMatch; // server clock; 0 = none announced
    int tradePeriodMinutes = 60;
    QString helpdeskText;
    // False refuses every login with code 5 ("SYSTEEM INACTIEF").
    bool systemActive = true;

    // Catalogue today, next catalogue tomorrow, bid entry, a next match two hours from now
    // (whole minutes), trading period 60 minutes, a helpdesk line.
    static ServerState demoDefaults();
};

} // namespace Server
