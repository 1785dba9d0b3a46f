#include "core/serverstate.h"

#include <QDateTime>

#include <cmath>

namespace Server {

// Built from the local clock; the next match has its seconds and milliseconds dropped by keeping
// only hour and minute, so 14:37:52 becomes 14:37.
ServerState ServerState::demoDefaults()
{
    ServerState s;
    const QDate today = QDate::currentDate();
    s.catalogDate = Rtl::DateTime::fromDate(today);
    s.nextCatalogDate = Rtl::DateTime::fromDate(today.addDays(1));
    QDateTime match = QDateTime::currentDateTime().addSecs(2 * 3600);
    match.setTime(QTime(match.time().hour(), match.time().minute()));
    s.nextMatch = Rtl::DateTime::fromQDateTime(match);
    s.auctionState = 1;
    s.tradePeriodMinutes = 60;
    s.helpdeskText = QStringLiteral("0252-123456");
    return s;
}

} // namespace Server
