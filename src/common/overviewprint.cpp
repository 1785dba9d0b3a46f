/*
 * Each call builds a fresh ReportSettings by value, so a caller may change its copy without
 * touching another overview's.
 */
#include "common/overviewprint.h"

ReportSettings OverviewPrint(const QString &HeaderCenter, const QString &JobName,
                             QPageLayout::Orientation Orientation)
{
    ReportSettings report;
    report.pageSize = QPageSize(QPageSize::A4);
    report.orientation = Orientation;
    report.pageHeader.center = HeaderCenter;
    // The bracketed texts are passed to the report settings as they stand.
    report.pageHeader.right = QStringLiteral("[Date & Time Printed]");
    report.pageFooter.right = QStringLiteral("[Page #] van [Total Pages]");
    report.fit = ReportSettings::Fit::ShrinkToWidth;
    report.jobName = JobName;
    return report;
}
