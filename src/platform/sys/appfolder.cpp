/*
 * Answers where files beside the executable live, with a process-wide override that replaces the
 * executable's folder, and builds file names from the executable's name.
 */
#include "platform/sys/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Sys {

namespace {

QString &overriddenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString applicationFolder()
{
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return QCoreApplication::applicationDirPath();
}

void setApplicationFolder(const QString &folder)
{
    // Cleaning makes "a//b/" and "a/b" the same folder; an empty path clears the override, because
    // applicationFolder() treats empty as unset.
    overriddenFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString besideExecutable(const QString &name)
{
    return QDir(applicationFolder()).filePath(name);
}

QString executableNameWithExtension(const QString &ext)
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString name = exe.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name that starts with a dot whole: "app.exe" with ".ini" gives "app.ini",
    // while ".x" gives ".x.ini".
    return (dot > 0 ? name.left(dot) : name) + ext;
}

} // namespace Sys
