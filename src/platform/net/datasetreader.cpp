/*
 * Turns the CBOR of a dataset answer into calls on a RowSink, reading straight from the bytes.
 * Cursor reads one CBOR head or item at a time and throws ProtocolError on anything out of bounds
 * or of a shape the protocol does not use. readDataset walks the message map, passing field
 * definitions and rows to the sink and collecting other keys as QCborValues. joinAnswerParts
 * splices an answer sent in parts into one message readDataset can read; readFieldDefs and the
 * public readRow run the same code over a QCborValue by encoding it first.
 */
#include "platform/net/datasetreader.h"

#include "platform/net/errors.h"
#include "platform/net/messages.h"
#include "platform/net/values.h"

#include <QCborValue>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

// A reader of its own rather than QCborStreamReader: a 50,000-row answer holds millions of values,
// and the per-value cost of the generic reader (chunked strings, state checks) dominated the
// decoding time. Only the shapes the protocol uses are accepted; everything is bounds-checked.

namespace Net {

namespace {

[[noreturn]] void malformed(const char *what)
{
    throw ProtocolError(QStringLiteral("Ongeldige dataset: %1").arg(QLatin1String(what)));
}

enum Major { UnsignedInt = 0, NegativeInt, Bytes, Text, Array, Map, Tag, Simple };

constexpr quint64 Indefinite = std::numeric_limits<quint64>::max();
// Bounds the recursion of skip(), so deeply nested input cannot exhaust the stack.
constexpr int MaxDepth = 64;

struct Head
{
    int major = 0;
    int info = 0;
    quint64 arg = 0; // Indefinite for an indefinite length
};

// Decodes an IEEE 754 half-precision float. Example: 0x3c00 has exponent 15 and mantissa 0, giving
// ldexp(1024, -10) = 1.0. Exponent 0 is subnormal (the mantissa times 2^-24), and exponent 31 is
// infinity or NaN.
double halfToDouble(quint16 h)
{
    const int exponent = (h >> 10) & 0x1f;
    const int mantissa = h & 0x3ff;
    double value;
    if (exponent == 0)
        value = std::ldexp(mantissa, -24);
    else if (exponent != 31)
        value = std::ldexp(mantissa + 1024, exponent - 25);
    else
        value = mantissa == 0 ? std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::quiet_NaN();
    return (h & 0x8000) ? -value : value;
}

// A read position over borrowed bytes that must outlive it. Every read checks the end first, and
// the views it returns point into those bytes or into a caller's join buffer.
class Cursor
{
public:
    Cursor(const char *data, qsizetype size)
        : m_p(reinterpret_cast<const uchar *>(data))
        , m_end(m_p + size)
    {}

    bool atEnd() const { return m_p == m_end; }
    const char *position() const { return reinterpret_cast<const char *>(m_p); }
    bool atBreak() const { return m_p < m_end && *m_p == 0xff; }
    bool takeNull()
    {
        if (m_p == m_end || *m_p != 0xf6)
            return false;
        ++m_p;
        return true;
    }
    void takeBreak()
    {
        if (!atBreak())
            malformed("einde van een reeks verwacht");
        ++m_p;
    }

    // Info below 24 is the argument itself; 24 to 27 read 1, 2, 4 or 8 big-endian bytes, so 0x19
    // 0x01 0xf4 is major 0 with argument 500. Info 31 means an indefinite length only for strings,
    // arrays and maps.
    Head head()
    {
        if (m_p >= m_end)
            malformed("onverwacht einde");
        const uchar initial = *m_p++;
        Head h;
        h.major = initial >> 5;
        h.info = initial & 0x1f;
        if (h.info < 24) {
            h.arg = quint64(h.info);
        } else if (h.info <= 27) {
            const int n = 1 << (h.info - 24);
            need(n);
            switch (n) {
            case 1:
                h.arg = *m_p;
                break;
            case 2:
                h.arg = qFromBigEndian<quint16>(m_p);
                break;
            case 4:
                h.arg = qFromBigEndian<quint32>(m_p);
                break;
            default:
                h.arg = qFromBigEndian<quint64>(m_p);
            }
            m_p += n;
        } else if (h.info == 31 && h.major >= Bytes && h.major <= Map) {
            h.arg = Indefinite;
        } else if (h.info == 31 && h.major == Simple) {
            malformed("losse break");
        } else {
            malformed("gereserveerde waarde");
        }
        return h;
    }

    // A definite byte or text string's bytes; an indefinite one's chunks joined.
    QByteArrayView stringBytes(const Head &h, QByteArray &joined)
    {
        if (h.arg != Indefinite) {
            need(h.arg);
            const QByteArrayView bytes(position(), qsizetype(h.arg));
            m_p += h.arg;
            return bytes;
        }
        // An indefinite string's chunks are joined into the caller's buffer, so the returned view
        // is valid only while `joined` lives. Each chunk must be a definite string of the same
        // major type.
        joined.clear();
        while (!atBreak()) {
            const Head chunk = head();
            if (chunk.major != h.major || chunk.arg == Indefinite)
                malformed("ongeldig stuk van een reeks");
            need(chunk.arg);
            joined.append(position(), qsizetype(chunk.arg));
            m_p += chunk.arg;
        }
        takeBreak();
        return joined;
    }

    QString text()
    {
        const Head h = head();
        if (h.major != Text)
            malformed("tekst verwacht");
        QByteArray joined;
        const QByteArrayView bytes = stringBytes(h, joined);
        return QString::fromUtf8(bytes);
    }

    qint64 integer()
    {
        const Head h = head();
        return integerOf(h);
    }

    // A negative integer's argument n stands for -1 - n, so major 1 with argument 0 is -1.
    // Arguments above the qint64 maximum are refused, so the range is exactly that of qint64.
    static qint64 integerOf(const Head &h)
    {
        if (h.major != UnsignedInt && h.major != NegativeInt)
            malformed("geheel getal verwacht");
        if (h.arg > quint64(std::numeric_limits<qint64>::max()))
            malformed("geheel getal buiten bereik");
        return h.major == UnsignedInt ? qint64(h.arg) : -1 - qint64(h.arg);
    }

    // For info 25 to 27, head() has already read the float's raw bits big-endian into arg; they
    // are reinterpreted here by memcpy, not converted.
    double floatOf(const Head &h)
    {
        if (h.major != Simple)
            malformed("getal verwacht");
        switch (h.info) {
        case 25:
            return halfToDouble(quint16(h.arg));
        case 26: {
            const quint32 bits = quint32(h.arg);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        case 27: {
            double d;
            std::memcpy(&d, &h.arg, sizeof d);
            return d;
        }
        default:
            malformed("getal verwacht");
        }
    }

    bool boolean()
    {
        const Head h = head();
        if (h.major != Simple || (h.info != 20 && h.info != 21))
            malformed("Boolean verwacht");
        return h.info == 21;
    }

    // Steps over one item of any kind.
    void skip(int depth = 0)
    {
        if (depth > MaxDepth)
            malformed("te diep genest");
        const Head h = head();
        // Strings and containers consume their contents, and a tag is skipped together with the
        // item it wraps. Integers and simple values have nothing beyond what head() already read.
        switch (h.major) {
        case Bytes:
        case Text: {
            QByteArray joined;
            stringBytes(h, joined);
            return;
        }
        case Array:
        case Map: {
            const int per = h.major == Map ? 2 : 1;
            if (h.arg == Indefinite) {
                while (!atBreak()) {
                    for (int i = 0; i < per; ++i)
                        skip(depth + 1);
                }
                takeBreak();
            } else {
                // Each item takes at least a byte: a count beyond the bytes left is a lie.
                need(h.arg);
                for (quint64 i = 0; i < h.arg * per; ++i)
                    skip(depth + 1);
            }
            return;
        }
        case Tag:
            skip(depth + 1);
            return;
        default:
            return;
        }
    }

    // The count of a definite array that starts here, when it is no more than the bytes left.
    std::optional<quint64> peekArrayCount() const
    {
        // Only a definite array head qualifies. The count is read from a copy of the cursor, so
        // nothing is consumed, and a count larger than the bytes left is never passed on as a size
        // hint.
        if (m_p == m_end || (*m_p >> 5) != Array || (*m_p & 0x1f) >= 28)
            return std::nullopt;
        Cursor peek = *this;
        const quint64 count = peek.head().arg;
        if (count > quint64(peek.m_end - peek.m_p))
            return std::nullopt;
        return count;
    }

    void need(quint64 n) const
    {
        if (n > quint64(m_end - m_p))
            malformed("onverwacht einde");
    }

private:
    const uchar *m_p;
    const uchar *m_end;
};

// Runs `item` for each item of the array or map that h opened, definite or indefinite (a map's
// item reads a key and its value); returns the count.
template<typename F>
quint64 forEachOf(Cursor &c, const Head &h, F &&item)
{
    quint64 n = 0;
    if (h.arg == Indefinite) {
        while (!c.atBreak()) {
            item();
            ++n;
        }
        c.takeBreak();
    } else {
        for (; n < h.arg; ++n)
            item();
    }
    return n;
}

template<typename F>
quint64 forEachItem(Cursor &c, F &&item)
{
    const Head h = c.head();
    if (h.major != Array)
        malformed("reeks verwacht");
    return forEachOf(c, h, item);
}

// Runs `entry` for each key of a message: a map that fills all of its bytes.
template<typename F>
void forEachMessageEntry(Cursor &c, F &&entry)
{
    const Head top = c.head();
    if (top.major != Map)
        malformed("bericht is geen map");
    forEachOf(c, top, entry);
    if (!c.atEnd())
        malformed("bytes na het bericht");
}

// Each field is an array of exactly four items, in this order: name, type name, size and key flag.
// An unknown type name, a size outside 0 to INT_MAX, or any other count of items is refused.
FieldDefs readFields(Cursor &c)
{
    FieldDefs fields;
    forEachItem(c, [&] {
        FieldDef f;
        const quint64 parts = forEachItem(c, [&, part = 0]() mutable {
            switch (part++) {
            case 0:
                f.name = c.text();
                break;
            case 1: {
                const auto type = dataTypeFromName(c.text());
                if (!type)
                    malformed("onbekende veldsoort");
                f.type = *type;
                break;
            }
            case 2: {
                const qint64 size = c.integer();
                if (size < 0 || size > std::numeric_limits<int>::max())
                    malformed("veldgrootte");
                f.size = int(size);
                break;
            }
            case 3:
                f.key = c.boolean();
                break;
            default:
                malformed("veld met te veel delen");
            }
        });
        if (parts != 4)
            malformed("veld met te weinig delen");
        fields.append(f);
    });
    return fields;
}

void readValue(Cursor &c, RowSink &sink)
{
    // Maps each CBOR kind to one sink call; strings reach the sink as views that are valid only
    // during that call. A tag is accepted only as DateTimeTag around a float, and simple 22 and 23
    // (null and undefined) both give nullValue.
    const Head h = c.head();
    switch (h.major) {
    case UnsignedInt:
    case NegativeInt:
        sink.integerValue(Cursor::integerOf(h));
        return;
    case Bytes: {
        QByteArray joined;
        sink.bytesData(c.stringBytes(h, joined));
        return;
    }
    case Text: {
        QByteArray joined;
        sink.textUtf8Value(c.stringBytes(h, joined));
        return;
    }
    case Tag:
        if (h.arg == quint64(DateTimeTag)) {
            sink.dateTimeValue(c.floatOf(c.head()));
            return;
        }
        break;
    case Simple:
        switch (h.info) {
        case 20:
        case 21:
            sink.booleanValue(h.info == 21);
            return;
        case 22:
        case 23:
            sink.nullValue();
            return;
        case 25:
        case 26:
        case 27:
            sink.floatValue(c.floatOf(h));
            return;
        default:
            break;
        }
        break;
    default:
        break;
    }
    malformed("waarde van onbekende soort");
}

void readRow(Cursor &c, RowSink &sink, std::optional<quint64> columns)
{
    // beginRow and endRow bracket the values; the count check against the fields runs only when
    // columns is given.
    sink.beginRow();
    const quint64 n = forEachItem(c, [&] { readValue(c, sink); });
    if (columns && n != *columns)
        malformed("rij met een ander aantal waarden dan velden");
    sink.endRow();
}

void readRows(Cursor &c, RowSink &sink, quint64 columns)
{
    // The row count is only a hint for the sink, given when the array is definite and its count is
    // plausible.
    if (const auto count = c.peekArrayCount())
        sink.expectRows(*count);
    forEachItem(c, [&] {
        // A null item in place of a row array is passed to nullRow instead of being read.
        if (c.takeNull())
            sink.nullRow();
        else
            readRow(c, sink, columns);
    });
}

} // namespace

// By default a null row is malformed; a sink that can hold one overrides this.
void RowSink::nullRow()
{
    malformed("rij verwacht");
}

// Keys may come in any order, but rows need a column count: from fields when they came first,
// otherwise from the sink's columnsWithoutFields, else the answer is refused. A null rows value is
// skipped, and every other key's raw item is decoded by QCborValue into answer.rest.
DatasetAnswer readDataset(QByteArrayView cbor, RowSink &sink)
{
    Cursor c(cbor.data(), cbor.size());
    DatasetAnswer answer;
    std::optional<quint64> columns;
    auto entry = [&] {
        const QString key = c.text();
        if (key == Key::Fields) {
            // A second fields key is refused, so the column count the rows are checked against
            // cannot change.
            if (answer.hasDataset)
                malformed("fields twee keer");
            const FieldDefs fields = readFields(c);
            columns = quint64(fields.size());
            answer.hasDataset = true;
            sink.setFields(fields);
        } else if (key == Key::Rows) {
            if (c.takeNull())
                return;
            if (!columns) {
                if (const auto n = sink.columnsWithoutFields())
                    columns = quint64(*n);
                else
                    malformed("rows voor fields");
            }
            readRows(c, sink, *columns);
        } else {
            const char *start = c.position();
            c.skip();
            const QByteArray item(start, c.position() - start);
            QCborParserError error;
            const QCborValue value = QCborValue::fromCbor(item, &error);
            if (error.error != QCborError::NoError)
                malformed("ongeldige waarde");
            answer.rest.insert(key, value);
        }
    };
    forEachMessageEntry(c, entry);
    return answer;
}

// Joins an answer sent in parts into one message. The first two entries (type and id) come from
// the last message only, and fields is taken once from whichever message carries it. The items of
// every rows array are appended without their array head, so rows [r1, r2] then [r3] become [r1,
// r2, r3]. Later entries go to rest from every message.
QByteArray joinAnswerParts(const std::vector<QByteArray> &parts, QByteArrayView last)
{
    QByteArray fields;
    QByteArray rows;
    QByteArray head;
    QByteArray rest;
    auto take = [&](QByteArrayView message, bool isLast) {
        Cursor c(message.data(), message.size());
        quint64 index = 0;
        auto entry = [&] {
            const char *start = c.position();
            const QString key = c.text();
            // A null rows value contributes nothing; a definite array is bounded by need() before
            // its items are stepped over.
            if (key == Key::Rows && !c.takeNull()) {
                const Head h = c.head();
                if (h.major != Array)
                    malformed("reeks verwacht");
                const char *itemsStart = c.position();
                if (h.arg == Indefinite) {
                    while (!c.atBreak())
                        c.skip();
                    rows.append(itemsStart, c.position() - itemsStart);
                    c.takeBreak();
                } else {
                    c.need(h.arg);
                    for (quint64 i = 0; i < h.arg; ++i)
                        c.skip();
                    rows.append(itemsStart, c.position() - itemsStart);
                }
            } else if (key != Key::Rows) {
                c.skip();
                if (key == Key::Fields) {
                    if (!fields.isEmpty())
                        malformed("fields twee keer");
                    fields = QByteArray(start, c.position() - start);
                } else if (index < 2) {
                    if (isLast)
                        head.append(start, c.position() - start);
                } else {
                    rest.append(start, c.position() - start);
                }
            }
            ++index;
        };
        forEachMessageEntry(c, entry);
    };
    for (const QByteArray &part : parts)
        take(part, false);
    take(last, true);

    // The result is an indefinite-length map (0xbf … 0xff). Its rows key is the text head 0x64 and
    // "rows", followed by an indefinite array (0x9f … 0xff), so pieces concatenate without
    // counting them. The extra 16 reserved bytes cover these 9 framing bytes.
    QByteArray out;
    out.reserve(head.size() + fields.size() + rows.size() + rest.size() + 16);
    out.append(char(0xbf));
    out.append(head);
    out.append(fields);
    out.append(char(0x64)).append("rows").append(char(0x9f)).append(rows).append(char(0xff));
    out.append(rest);
    out.append(char(0xff));
    return out;
}

// Re-encodes a decoded value so the same bounds-checked reader applies; any bytes after the one
// array are refused.
FieldDefs readFieldDefs(const QCborValue &fields)
{
    const QByteArray cbor = fields.toCbor();
    Cursor c(cbor.data(), cbor.size());
    FieldDefs defs = readFields(c);
    if (!c.atEnd())
        malformed("bytes na de velden");
    return defs;
}

// No column count is given, so a row of any length is passed to the sink.
void readRow(const QCborValue &row, RowSink &sink)
{
    const QByteArray cbor = row.toCbor();
    Cursor c(cbor.data(), cbor.size());
    readRow(c, sink, std::nullopt);
    if (!c.atEnd())
        malformed("bytes na de rij");
}

} // namespace Net
