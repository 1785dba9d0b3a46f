/*
 * Stores string values under a registry-style key through QSettings in its native format: on
 * Windows the registry under the chosen root, elsewhere a settings file of user or system scope.
 * openKey() maps the "\"-separated key onto that store. Each call opens its own QSettings, uses it
 * and drops it, so nothing stays open between calls.
 */
#include "platform/sys/registry.h"

#include <QSettings>

#include <memory>

namespace Sys {

namespace {

std::unique_ptr<QSettings> openKey(RegistryRoot root, const QString &key)
{
    const QString path = key.trimmed();
    // A blank key opens nothing, so a write returns false and a read gives an empty text.
    if (path.isEmpty())
        return nullptr;
#ifdef Q_OS_WIN
    const QString rootName = root == RegistryRoot::CurrentUser
                                 ? QStringLiteral("HKEY_CURRENT_USER\\")
                                 : QStringLiteral("HKEY_LOCAL_MACHINE\\");
    return std::make_unique<QSettings>(rootName + path, QSettings::NativeFormat);
#else
    // The last name of the key is the file; the names before it are folders.
    QString organization = path;
    organization.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = organization.lastIndexOf(QLatin1Char('/'));
    const QString application = organization.mid(slash + 1);
    // "SOFTWARE\XBQ" gives slash 8, organization "SOFTWARE" and application "XBQ"; "XBQ" alone
    // gives slash -1, organization "XBQ" and no application.
    organization = slash < 0 ? application : organization.left(slash);
    return std::make_unique<QSettings>(QSettings::NativeFormat,
                                       root == RegistryRoot::CurrentUser ? QSettings::UserScope
                                                                         : QSettings::SystemScope,
                                       organization, slash < 0 ? QString() : application);
#endif
}

} // namespace

bool writeRegistryString(RegistryRoot root, const QString &key, const QString &name,
                         const QString &value)
{
    const std::unique_ptr<QSettings> settings = openKey(root, key);
    // An empty value name is refused before anything is written.
    if (!settings || name.isEmpty() || !settings->isWritable())
        return false;
    settings->setValue(name, value);
    // sync() writes at once, so status() tells whether the store took the value.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

QString readRegistryString(RegistryRoot root, const QString &key, const QString &name)
{
    const std::unique_ptr<QSettings> settings = openKey(root, key);
    // A missing value becomes an invalid QVariant, which reads as an empty text.
    return settings ? settings->value(name).toString() : QString();
}

} // namespace Sys
