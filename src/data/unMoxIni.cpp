/*
 * Wraps one INI file behind a current section so that reads turn any absence or failure into a
 * default and writes throw. Every typed read goes through readValue, which needs both a file
 * object and a section; integer and Boolean text then passes through MoxIniToInteger, so a key
 * that holds no integer reads as -9999 or False. SetFileName replaces the file object, SetSection
 * only changes the section that later reads and writes use, and DeleteKey and the section listings
 * name their section themselves.
 */
#include "data/unMoxIni.h"

#include "platform/sys/inifile.h"

#include <limits>
#include <stdexcept>

namespace {

// INI integer text: decimal, or hexadecimal after "0x" or "$"; nullopt when it is no 32-bit
// integer.
std::optional<int> MoxIniToInteger(const QString &text)
{
    // Only surrounding spaces are dropped; one leading sign is taken, and a second one, as in
    // "+-5", fails the digit check below.
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    }
    if (t.isEmpty() || t.size() > 20)
        return std::nullopt;
    // Every character must be a digit of the base, so inner spaces, a second sign or "12abc" in
    // decimal refuse the whole text rather than reading part of it.
    for (const QChar c : t) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hexLetter = (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!digit && !(base == 16 && hexLetter))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // The sign negates all 32 bits afterwards: "$10" gives 16 and "-$10" gives -16.
    if (base == 16) {
        // Hexadecimal spells the 32 bits, as "$FFFFFFFF" for -1.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const auto bits = quint32(magnitude);
        return negative ? int(quint32(0) - bits) : int(bits);
    }
    // Decimal allows one more on the negative side: "-2147483648" passes, because its magnitude
    // equals 0x80000000 and its value is int's minimum, while "2147483648" is above int's maximum
    // and fails.
    const qint64 value = negative ? -qint64(magnitude) : qint64(magnitude);
    if (magnitude > 0x80000000ull || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

TMoxIni::TMoxIni(QObject *parent)
    : QObject(parent)
{}

TMoxIni::~TMoxIni() = default;

// The old file object is dropped before the new one is made; any failure is swallowed.
void TMoxIni::SetFileName(const QString &path)
{
    try {
        m_fileName = path;
        m_iniFile.reset();
        if (!path.isEmpty())
            m_iniFile = std::make_unique<Sys::IniFile>(path);
    } catch (...) {
    }
}

std::optional<QString> TMoxIni::readValue(const QString &key) const
{
    // Without a section nothing is read, even when the file holds the key.
    if (!m_iniFile || m_section.isEmpty())
        return std::nullopt;
    try {
        return m_iniFile->readString(m_section, key);
    } catch (...) {
        return std::nullopt;
    }
}

// Text that is no integer, such as "yes", reads as False; "0x10" reads as True.
bool TMoxIni::ReadBool(const QString &key) const
{
    const auto text = readValue(key);
    const auto value = text ? MoxIniToInteger(*text) : std::nullopt;
    return value ? *value != 0 : false;
}

// A missing key and a malformed value both give DefaultInteger, so a stored -9999 looks the same
// as a missing key.
int TMoxIni::ReadInteger(const QString &key) const
{
    const auto text = readValue(key);
    const auto value = text ? MoxIniToInteger(*text) : std::nullopt;
    return value.value_or(DefaultInteger);
}

QString TMoxIni::ReadString(const QString &key) const
{
    return readValue(key).value_or(QString()).left(MaxStringLength);
}

std::optional<QStringList> TMoxIni::ReadSections() const
{
    if (!m_iniFile)
        return std::nullopt;
    try {
        return m_iniFile->sections();
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QStringList> TMoxIni::ReadSection(const QString &section) const
{
    if (!m_iniFile)
        return std::nullopt;
    try {
        return m_iniFile->keys(section);
    } catch (...) {
        return std::nullopt;
    }
}

// Every write goes through here, so with no file name set each write throws instead of doing
// nothing.
Sys::IniFile &TMoxIni::iniFileForWrite()
{
    if (!m_iniFile)
        throw std::runtime_error("TMoxIni: no file name set");
    return *m_iniFile;
}

void TMoxIni::WriteBool(const QString &key, bool value)
{
    iniFileForWrite().writeString(m_section, key, BoolText(value));
}

QString TMoxIni::BoolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void TMoxIni::WriteInteger(const QString &key, int value)
{
    iniFileForWrite().writeString(m_section, key, QString::number(value));
}

void TMoxIni::WriteString(const QString &key, const QString &value)
{
    iniFileForWrite().writeString(m_section, key, value);
}

void TMoxIni::WriteStrings(const QList<std::pair<QString, QString>> &values)
{
    iniFileForWrite().writeStrings(m_section, values);
}

// Unlike the writes, takes its section as an argument, and does nothing without a file object.
void TMoxIni::DeleteKey(const QString &section, const QString &key)
{
    try {
        if (m_iniFile)
            m_iniFile->deleteKey(section, key);
    } catch (...) {
    }
}
