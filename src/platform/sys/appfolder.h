#pragma once

#include <QString>

namespace Sys {

// The folder that counts as "beside the executable": the executable's own folder, unless a test
// has pointed it elsewhere. Every file the program keeps beside itself is found through here.
QString applicationFolder();

// Points applicationFolder() at another folder (tests); an empty path restores the default.
void setApplicationFolder(const QString &folder);

// A file beside the executable: applicationFolder() + "/" + name.
QString besideExecutable(const QString &name);

// The executable's file name with its last extension replaced by ext ("brintal" -> "brintal.ini").
QString executableNameWithExtension(const QString &ext);

} // namespace Sys
