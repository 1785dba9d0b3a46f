/*
 * Returns the description and version strings that the build defines as BRINTAL_FILE_DESCRIPTION
 * and BRINTAL_FILE_VERSION, fixed at compile time.
 */
#include "platform/sys/versioninfo.h"

namespace Sys {

QString VersionInfo::fileDescription() const
{
    return QStringLiteral(BRINTAL_FILE_DESCRIPTION);
}

QString VersionInfo::fileVersion() const
{
    return QStringLiteral(BRINTAL_FILE_VERSION);
}

} // namespace Sys
