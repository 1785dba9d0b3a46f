#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace Sys {
class IniFile;
}

// A small component over one INI file with a current section. Reads never fail: without a file,
// without a section or on any failure they return their default (False, -9999, ""). Writes pass
// their failures on as exceptions; callers catch them.
class TMoxIni : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Section READ Section WRITE SetSection)

public:
    static constexpr int DefaultInteger = -9999;
    static constexpr int MaxStringLength = 2047; // characters a string read returns at most

    explicit TMoxIni(QObject *parent = nullptr);
    ~TMoxIni() override;

    QString FileName() const { return m_fileName; }
    // Opens the file object on path (the file need not exist); an empty path leaves none.
    void SetFileName(const QString &path);
    QString Section() const { return m_section; }
    void SetSection(const QString &name) { m_section = name; }

    // Typed reads of a key in Section(). Integers are decimal, or hexadecimal after "0x" or "$";
    // Booleans are integers, non-zero being True.
    bool ReadBool(const QString &key) const;
    int ReadInteger(const QString &key) const;
    QString ReadString(const QString &key) const;

    // All section names, or nullopt without a file object or when the file cannot be read.
    std::optional<QStringList> ReadSections() const;
    // The key names of section (not Section()); nullopt as ReadSections.
    std::optional<QStringList> ReadSection(const QString &section) const;

    // Writes to Section(); throw std::exception when there is no file object or the write fails.
    void WriteBool(const QString &key, bool value);
    void WriteInteger(const QString &key, int value);
    void WriteString(const QString &key, const QString &value);
    // Several keys of Section() in one write: all of them or, when one fails, none. Booleans are
    // given as BoolText gives them.
    void WriteStrings(const QList<std::pair<QString, QString>> &values);
    static QString BoolText(bool value);

    // Removes key from section; swallows every failure.
    void DeleteKey(const QString &section, const QString &key);

private:
    std::optional<QString> readValue(const QString &key) const;
    Sys::IniFile &iniFileForWrite();

    std::unique_ptr<Sys::IniFile> m_iniFile; // exists exactly when m_fileName is not empty
    QString m_fileName;
    QString m_section;
};
