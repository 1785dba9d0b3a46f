#include "platform/ui/rtfwriter.h"

namespace {

void appendText(QByteArray &out, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += ' '; // other control characters have no place in a log line
        } else {
            // \uN takes a signed 16-bit number; each half of a surrogate pair goes on its own.
            out += "\\u" + QByteArray::number(qint16(c)) + '?';
        }
    }
}

} // namespace

QByteArray rtfDocument(const QStringList &paragraphs, const QString &fontName, int fontPoints)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss ";
    appendText(out, fontName);
    out += ";}}\r\n\\pard\\f0\\fs" + QByteArray::number(fontPoints * 2) + ' ';
    for (const QString &paragraph : paragraphs) {
        appendText(out, paragraph);
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}
