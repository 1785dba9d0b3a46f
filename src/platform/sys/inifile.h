#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace Sys {

// One initialisation file in the Windows text format: "[section]" lines, then "key=value" lines.
// Section and key names match without regard to case; the first of duplicates wins. Every call
// reads the file afresh, so several objects on one file see each other's writes. Lines it does not
// change (comments, unknown lines) are written back as they were.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }

    // The value of key in section, trimmed; nullopt when the file, section or key is missing.
    // Throws std::runtime_error when the file exists but cannot be read.
    std::optional<QString> readString(const QString &section, const QString &key) const;
    // Section names in file order; empty when the file is missing. Throws as readString.
    QStringList sections() const;
    // Key names of section in file order. Throws as readString.
    QStringList keys(const QString &section) const;

    // Sets key in section, creating the file, section and key as needed. Throws
    // std::runtime_error when the file cannot be written and std::invalid_argument for a name
    // or value that the format cannot hold (line breaks; "=" or brackets in names).
    void writeString(const QString &section, const QString &key, const QString &value);
    // Sets several keys of section in one write: all of them, or on any failure none. Throws as
    // writeString.
    void writeStrings(const QString &section, const QList<std::pair<QString, QString>> &values);
    // Removes key from section; nothing happens when either is missing. Throws as writeString.
    void deleteKey(const QString &section, const QString &key);

private:
    QString m_path;
};

} // namespace Sys
