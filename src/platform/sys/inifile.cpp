/*
 * Reads and edits a Windows-style INI file as a list of lines, loading the whole file on every
 * call and saving writes through QSaveFile, so a failed write leaves the old file in place. load()
 * decodes and splits the text and remembers its line ending. findSection() and findKey() locate
 * lines through sectionOf() and keyOf(). setValue() edits the list in memory, and save() joins it
 * again with the remembered ending. Between calls nothing is kept but the path.
 */
#include "platform/sys/inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

namespace Sys {

namespace {

// The file's lines without their endings, plus the ending that save() puts after each line.
struct Text
{
    QStringList lines;
    QString newline = QStringLiteral("\n");
};

Text load(const QString &path)
{
    Text text;
    QFile file(path);
    // A missing file reads as empty text with "\n" endings, so reads find nothing and the first
    // write creates the file.
    if (!file.exists())
        return text;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) // files written by older Windows tools are in a one-byte code page
        decoded = QString::fromLatin1(bytes);
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    // One CRLF anywhere makes the whole file be written back with CRLF, so mixed endings become
    // uniform.
    if (decoded.contains(QLatin1String("\r\n")))
        text.newline = QStringLiteral("\r\n");
    decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.lines = decoded.split(QLatin1Char('\n'));
    // A final line ending leaves one empty element after split; dropping it keeps each save from
    // adding a blank line. "a\nb\n" gives ["a", "b"].
    if (!text.lines.isEmpty() && text.lines.last().isEmpty())
        text.lines.removeLast();
    return text;
}

void save(const QString &path, const Text &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    QString all;
    for (const QString &line : text.lines)
        all += line + text.newline;
    // Always written as UTF-8 without a byte order mark, whatever encoding the file was read in.
    file.write(all.toUtf8());
    // Only commit() replaces the target; when a throw comes before it, QSaveFile discards its
    // temporary file.
    if (!file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const int close = t.indexOf(QLatin1Char(']'));
    // An unclosed "[name" still counts as a section; "[ a ] x" gives close 4 and the name "a".
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

// The key of a "key=value" line, or nullopt for comments and other lines.
std::optional<QString> keyOf(const QString &line)
{
    const QString t = line.trimmed();
    // A line starting with ";" is a comment even when it holds "=".
    if (t.startsWith(QLatin1Char(';')))
        return std::nullopt;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    // The split is at the first "=", so " a = b=c" has the key "a"; "=x" gives an empty key, which
    // keys() skips.
    return t.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    // Qt's case-insensitive compare folds Unicode case, not only ASCII letters.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line range [first, end) of the body of the first section named section; nullopt when missing.
std::optional<std::pair<int, int>> findSection(const QStringList &lines, const QString &section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const auto name = sectionOf(lines.at(i));
        if (!name || !sameName(*name, section))
            continue;
        int end = i + 1;
        // The body runs to the next section line or to the end of the file, with comments and
        // blank lines included.
        while (end < lines.size() && !sectionOf(lines.at(end)))
            ++end;
        // For lines "[A]", "k=1", "[B]" and section "a" the range is (1, 2).
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

int findKey(const QStringList &lines, std::pair<int, int> range, const QString &key)
{
    for (int i = range.first; i < range.second; ++i) {
        const auto name = keyOf(lines.at(i));
        if (name && sameName(*name, key))
            return i;
    }
    return -1;
}

void checkName(const QString &name, const char *what)
{
    // Refuses names that are blank, would split the line or would be read back as a section or as
    // part of a value; writeStrings() calls it before anything is loaded.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('\n')) ||
        name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('=')) ||
        name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))
        throw std::invalid_argument(QStringLiteral("Invalid %1 name for an INI file: \"%2\"")
                                        .arg(QLatin1String(what), name)
                                        .toStdString());
}

// Sets key in section of lines, adding the section or the key where missing.
void setValue(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    // A new line uses the trimmed key and the value as given; readString() trims the value when it
    // reads it.
    const QString line = key.trimmed() + QLatin1Char('=') + value;
    if (const auto range = findSection(lines, section)) {
        const int at = findKey(lines, *range, key);
        if (at >= 0) {
            // The key keeps the spelling it has in the file.
            lines[at] = *keyOf(lines.at(at)) + QLatin1Char('=') + value;
        } else {
            // Blank lines at the end of the section stay between the new key and the next section
            // header.
            int insertAt = range->second; // after the section's last non-blank line
            while (insertAt > range->first && lines.at(insertAt - 1).trimmed().isEmpty())
                --insertAt;
            lines.insert(insertAt, line);
        }
    } else {
        // A blank line separates the new section from earlier text unless the file already ends
        // with one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines.append(line);
    }
}

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{}

// Loads and searches the file again on every call; nothing is cached.
std::optional<QString> IniFile::readString(const QString &section, const QString &key) const
{
    const Text text = load(m_path);
    const auto range = findSection(text.lines, section);
    if (!range)
        return std::nullopt;
    const int at = findKey(text.lines, *range, key);
    if (at < 0)
        return std::nullopt;
    const QString line = text.lines.at(at);
    // The value is everything after the first "=", so "url=a=b" reads "a=b".
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const QString &line : load(m_path).lines) {
        // Duplicate section names are all listed, although lookups use only the first.
        if (const auto name = sectionOf(line))
            result.append(*name);
    }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    const Text text = load(m_path);
    QStringList result;
    if (const auto range = findSection(text.lines, section)) {
        for (int i = range->first; i < range->second; ++i) {
            // Comment lines, lines without "=" and empty keys from lines like "=x" are left out.
            if (const auto name = keyOf(text.lines.at(i)); name && !name->isEmpty())
                result.append(*name);
        }
    }
    return result;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeStrings(section, {{key, value}});
}

void IniFile::writeStrings(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    // All names and values are checked before loading, so one invalid pair leaves the file
    // untouched.
    checkName(section, "section");
    for (const auto &[key, value] : values) {
        checkName(key, "key");
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            throw std::invalid_argument("An INI value cannot hold a line break");
    }
    Text text = load(m_path);
    for (const auto &[key, value] : values)
        setValue(text.lines, section, key, value);
    save(m_path, text);
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Text text = load(m_path);
    const auto range = findSection(text.lines, section);
    if (!range)
        return;
    const int at = findKey(text.lines, *range, key);
    if (at < 0)
        return;
    // Only the first matching line goes; a duplicate key further down then becomes the one that
    // reads.
    text.lines.removeAt(at);
    save(m_path, text);
}

} // namespace Sys
