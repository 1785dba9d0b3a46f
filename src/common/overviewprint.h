#pragma once

#include "platform/ui/reportsettings.h"

#include <QString>

// The print set-up the overviews share: A4 in Orientation, HeaderCenter in the middle of the
// page header and the time of printing at its right, "[Page #] van [Total Pages]" at the
// footer's right, the grid shrunk to the page's width, printed as JobName.
ReportSettings OverviewPrint(const QString &HeaderCenter, const QString &JobName,
                             QPageLayout::Orientation Orientation = QPageLayout::Landscape);
