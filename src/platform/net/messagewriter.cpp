/*
 * Writes one CBOR message straight into a growing byte buffer: an indefinite-length map that
 * starts with "t" and optionally "id", then keys and values added by the caller. Rows go in an
 * indefinite array, one definite-length array per row. When sendRowsInParts has given a sink and
 * the writer has an id, each endRow checks the size, and a full buffer is cut off as a separate
 * "part" message. The buffer is then rewound to the head. Calls must follow this order: head,
 * other keys, beginRows, rows each closed by endRow, endRows, and finally finish, which closes the
 * map.
 */
#include "platform/net/messagewriter.h"

#include "platform/net/messages.h"
#include "platform/net/values.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Net {

namespace {

// CBOR major types, in the order of their numbers 0 to 7. Each is shifted into the top three bits
// of a head byte.
enum Major { UnsignedInt = 0, NegativeInt, Bytes, Text, Array, Map, Tag, Simple };
constexpr char Indefinite = 0x1f;
constexpr char Break = char(0xff);
constexpr char False = char(0xf4);
constexpr char True = char(0xf5);
constexpr char Null = char(0xf6);
constexpr char Double = char(0xfb);

} // namespace

MessageWriter::MessageWriter(QAnyStringView type)
    : m_bytes(4096, Qt::Uninitialized)
    , m_data(m_bytes.data())
{
    // Indefinite length: handlers add keys without counting them first.
    append(char(Map << 5 | Indefinite));
    appendText(Key::Type);
    appendText(type);
    // m_headEnd marks where the body starts; sendPart copies everything after it into each part.
    m_headEnd = m_used;
}

MessageWriter::MessageWriter(QAnyStringView type, qint64 id)
    : MessageWriter(type)
{
    m_id = id;
    appendText(Key::Id);
    writeInteger(id);
    m_headEnd = m_used;
}

void MessageWriter::sendRowsInParts(qint64 partBytes, PartSink sink)
{
    // Splitting needs an id to tie parts to their answer, so with a negative m_id the rows stay in
    // one message.
    if (m_id < 0)
        return;
    m_partBytes = partBytes;
    m_partSink = std::move(sink);
    // Room is reserved for a quarter more than a part. A part is sent only once m_used reaches
    // partBytes, so it overshoots by about one row. Example: 256 KiB parts reserve up to 320 KiB.
    room(qsizetype(partBytes + partBytes / 4) - m_used);
}

void MessageWriter::grow(qsizetype bytes)
{
    // Growth at least doubles, so repeated appends cost amortized constant time. m_data is
    // refreshed because resize can move the buffer.
    m_bytes.resize(std::max(m_used + bytes, 2 * m_bytes.size()));
    m_data = m_bytes.data();
}

void MessageWriter::append(const char *data, qsizetype size)
{
    std::memcpy(room(size), data, size_t(size));
    m_used += size;
}

void MessageWriter::append(char byte)
{
    *room(1) = byte;
    ++m_used;
}

void MessageWriter::head(int major, quint64 argument)
{
    // Nine bytes is the longest head. Arguments below 24 sit in the head byte itself; otherwise
    // additional info 24 to 27 says 1, 2, 4 or 8 big-endian bytes follow. Example: a text of
    // length 500 gets 0x79 0x01 0xF4.
    char *buf = room(9);
    int n = 1;
    const char m = char(major << 5);
    if (argument < 24) {
        buf[0] = char(m | char(argument));
    } else if (argument <= 0xff) {
        buf[0] = char(m | 24);
        buf[1] = char(argument);
        n = 2;
    } else if (argument <= 0xffff) {
        buf[0] = char(m | 25);
        qToBigEndian(quint16(argument), buf + 1);
        n = 3;
    } else if (argument <= 0xffffffffULL) {
        buf[0] = char(m | 26);
        qToBigEndian(quint32(argument), buf + 1);
        n = 5;
    } else {
        buf[0] = char(m | 27);
        qToBigEndian(quint64(argument), buf + 1);
        n = 9;
    }
    m_used += n;
}

void MessageWriter::appendUtf8(const char *utf8, qsizetype size)
{
    head(Text, quint64(size));
    append(utf8, size);
}

void MessageWriter::appendText(QAnyStringView text)
{
    text.visit([this](auto view) {
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            appendUtf8(reinterpret_cast<const char *>(view.data()), view.size());
        } else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) {
            // Pure-ASCII Latin-1 is already valid UTF-8 and is copied as is. Any byte of 0x80 or
            // above needs a real conversion.
            bool ascii = true;
            for (char c : view)
                ascii = ascii && uchar(c) < 0x80;
            if (ascii) {
                appendUtf8(view.data(), view.size());
                return;
            }
            const QByteArray utf8 = QString(view).toUtf8();
            appendUtf8(utf8.constData(), utf8.size());
        } else {
            const QByteArray utf8 = view.toUtf8();
            appendUtf8(utf8.constData(), utf8.size());
        }
    });
}

void MessageWriter::add(QAnyStringView key, const QCborValue &value)
{
    appendText(key);
    writeValue(value);
}

void MessageWriter::addFields(const FieldDefs &fields)
{
    appendText(Key::Fields);
    head(Array, quint64(fields.size()));
    for (const FieldDef &f : fields) {
        // Each field goes out as a four-element array: name, wire type name, size and key flag.
        head(Array, 4);
        appendText(f.name);
        appendText(dataTypeName(f.type));
        writeInteger(f.size);
        writeBoolean(f.key);
    }
}

void MessageWriter::beginRows()
{
    appendText(Key::Rows);
    // The row count is not known ahead, so the array is indefinite and closed by endRows. m_inRows
    // allows endRow to split parts.
    append(char(Array << 5 | Indefinite));
    m_inRows = true;
}

void MessageWriter::beginRow(qsizetype columns)
{
    head(Array, quint64(columns));
}

void MessageWriter::writeNull()
{
    append(Null);
}

void MessageWriter::writeInteger(qint64 value)
{
    if (value >= 0)
        head(UnsignedInt, quint64(value));
    else
        head(NegativeInt, quint64(-1 - value));
}

void MessageWriter::writeFloat(double value)
{
    char *buf = room(9);
    // Doubles are always written as the 9-byte form, never shortened to half or single precision.
    buf[0] = Double;
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian(bits, buf + 1);
    m_used += 9;
}

void MessageWriter::writeBoolean(bool value)
{
    append(value ? True : False);
}

void MessageWriter::writeText(QStringView value)
{
    const QByteArray utf8 = value.toUtf8();
    appendUtf8(utf8.constData(), utf8.size());
}

void MessageWriter::writeUtf8Text(const char *utf8, qsizetype size)
{
    appendUtf8(utf8, size);
}

void MessageWriter::writeBytes(QByteArrayView value)
{
    head(Bytes, quint64(value.size()));
    append(value.data(), value.size());
}

void MessageWriter::writeDateTime(double days)
{
    // The day count follows as a double under the DateTimeTag tag.
    head(Tag, quint64(DateTimeTag));
    writeFloat(days);
}

void MessageWriter::writeValue(const QCborValue &value)
{
    // An arbitrary value is encoded through QCborValue and copied in; rows use the typed writers
    // instead.
    const QByteArray cbor = value.toCbor();
    append(cbor.constData(), cbor.size());
}

void MessageWriter::endRow()
{
    // The size is checked only between rows, so a row is never split across two parts.
    if (m_partSink && m_inRows && m_used >= m_partBytes)
        sendPart();
}

void MessageWriter::sendPart()
{
    // The part: a head of its own, then everything after this message's head ("fields" in the
    // first part) and the rows so far, closed.
    QByteArray part;
    // The part's head is a small writer of its own, holding "t" "part" and the same id. Two break
    // bytes then close the rows array and the map.
    const MessageWriter partHead(Msg::Part, m_id);
    part.reserve(partHead.m_used + m_used - m_headEnd + 2);
    part.append(partHead.m_bytes.constData(), partHead.m_used);
    part.append(m_bytes.constData() + m_headEnd, m_used - m_headEnd);
    part.append(Break); // rows
    part.append(Break); // map
    m_sentBytes += part.size();
    ++m_partsSent;
    m_partSink(std::move(part));
    // The rows go on in the next part.
    m_used = m_headEnd;
    appendText(Key::Rows);
    append(char(Array << 5 | Indefinite));
}

void MessageWriter::endRows()
{
    append(Break);
    m_inRows = false;
}

QByteArray MessageWriter::finish()
{
    // A second call returns the same bytes again. Clearing m_data marks the writer as done.
    if (!m_finished) {
        append(Break);
        m_finished = true;
        m_bytes.truncate(m_used);
        m_data = nullptr; // the writer is done
    }
    return m_bytes;
}

} // namespace Net
