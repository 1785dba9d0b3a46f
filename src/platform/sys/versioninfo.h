#pragma once

#include <QString>

namespace Sys {

// The version information of the running program, as the build stamped it: its file description
// and its file version, four numbers "major.minor.release.build".
class VersionInfo
{
public:
    QString fileDescription() const;
    QString fileVersion() const;
};

} // namespace Sys
