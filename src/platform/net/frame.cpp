/*
 * Builds and takes apart wire frames: a 4-byte big-endian length, then a zlib stream of one CBOR
 * message. Sending checks the message size, deflates it straight behind the header with a deflater
 * cached per thread and level, and writes the length. Receiving runs the other way. FrameReader
 * buffers incoming bytes and hands out complete payloads. Inflater turns them back into CBOR in a
 * reused buffer, and decodeMessage checks that the result is one map whose first entry is "t" with
 * a text value. Limits on payload and inflated size are checked at each step and throw
 * ProtocolError.
 */
#include "platform/net/frame.h"

#include "platform/net/errors.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace Net {

namespace {

// One zlib deflate state per thread and level, reset between messages: setting one up costs
// about 256 KiB of fresh memory, more than deflating a small message.
class Deflater
{
public:
    explicit Deflater(int level)
    {
        // Any failure to set up zlib surfaces as ProtocolError, the same as a bad stream.
        if (deflateInit(&m_zs, level) != Z_OK)
            throw ProtocolError(QStringLiteral("zlib kan niet starten"));
    }
    ~Deflater() { deflateEnd(&m_zs); }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Deflates `data` into `out` (room for deflateBound bytes); returns the bytes written.
    qsizetype deflateInto(QByteArrayView data, char *out, qsizetype room)
    {
        // Resetting keeps the allocated state but forgets the previous message, so every call
        // yields a complete, independent zlib stream.
        deflateReset(&m_zs);
        m_zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        m_zs.avail_in = uInt(data.size());
        m_zs.next_out = reinterpret_cast<Bytef *>(out);
        m_zs.avail_out = uInt(room);
        const int rc = deflate(&m_zs, Z_FINISH);
        if (rc != Z_STREAM_END)
            throw ProtocolError(QStringLiteral("zlib-compressie mislukt (%1)").arg(rc));
        // The bytes written are the room minus what zlib left unused.
        return room - qsizetype(m_zs.avail_out);
    }
    qsizetype bound(qsizetype size) { return qsizetype(deflateBound(&m_zs, uLong(size))); }

private:
    z_stream m_zs{};
};

Deflater &deflaterFor(int level)
{
    thread_local std::unique_ptr<Deflater> deflaters[Z_BEST_COMPRESSION + 2];
    // Levels -1 to Z_BEST_COMPRESSION map to slots 0 to Z_BEST_COMPRESSION+1. For example, the
    // default CompressionLevel 1 uses slot 2. Each slot is created on first use and then kept for
    // the thread's lifetime.
    const int slot = std::clamp(level, -1, Z_BEST_COMPRESSION) + 1;
    if (!deflaters[slot])
        deflaters[slot] = std::make_unique<Deflater>(level);
    return *deflaters[slot];
}

void checkSize(QByteArrayView data)
{
    if (data.size() > MaxMessageBytes)
        throw ProtocolError(QStringLiteral("Bericht te groot (%1 bytes)").arg(data.size()));
}

// A buffer kept for reuse that grew far beyond the usual message is given back.
constexpr qsizetype KeptInflateBytes = 16 * 1024 * 1024;

} // namespace

QByteArray deflateBytes(QByteArrayView data, int level)
{
    checkSize(data);
    Deflater &d = deflaterFor(level);
    // deflateBound gives the worst-case output size, so a single Z_FINISH call is enough. The
    // array is then cut to what was actually written.
    QByteArray out(d.bound(data.size()), Qt::Uninitialized);
    out.truncate(d.deflateInto(data, out.data(), out.size()));
    return out;
}

struct Inflater::State
{
    z_stream zs{};
};

Inflater::Inflater()
    : m_state(std::make_unique<State>())
{
    if (inflateInit(&m_state->zs) != Z_OK)
        throw ProtocolError(QStringLiteral("zlib kan niet starten"));
}

Inflater::~Inflater()
{
    inflateEnd(&m_state->zs);
}

QByteArrayView Inflater::inflate(QByteArrayView data, qint64 limit)
{
    z_stream &zs = m_state->zs;
    // Resetting reuses the same z_stream, so each call must start a fresh stream without carrying
    // state from the previous payload.
    inflateReset(&zs);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in = uInt(data.size());

    // A buffer kept from an unusually large message is dropped here, rather than held for the rest
    // of the Inflater's life.
    if (m_out.capacity() > KeptInflateBytes)
        m_out = QByteArray();
    // Most messages compress 3 to 10 times; grow from there, never past the limit.
    qint64 capacity = std::min<qint64>(
        limit, std::max<qint64>({4096, data.size() * 6, qint64(m_out.capacity())}));
    // Example: a 10,000-byte payload starts with max(4096, 60000, current capacity) bytes of room,
    // cut to the limit.
    m_out.resize(qsizetype(capacity));
    qint64 produced = 0;
    while (true) {
        // Output only ever grows by doubling, capped at the limit. Once the buffer is full at the
        // limit, any further output means the message is too large.
        if (produced == capacity) {
            if (capacity >= limit)
                throw ProtocolError(QStringLiteral("Bericht groter dan toegestaan"));
            capacity = std::min<qint64>(limit, capacity * 2);
            m_out.resize(qsizetype(capacity));
        }
        zs.next_out = reinterpret_cast<Bytef *>(m_out.data() + produced);
        // avail_out is a zlib uInt, so at most 1 GiB is offered per call; larger buffers are
        // filled over several loop passes.
        zs.avail_out = uInt(std::min<qint64>(capacity - produced, 1 << 30));
        const uInt before = zs.avail_out;
        const int rc = ::inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw ProtocolError(QStringLiteral("Bericht is geen geldige zlib-stroom"));
        // Z_BUF_ERROR with output room left but no input means the data ended before the stream
        // did. With input left, the loop grows the buffer and goes on.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            throw ProtocolError(QStringLiteral("Onvolledige zlib-stroom"));
    }
    // The stream must use up the payload exactly; leftover bytes after its end are refused.
    if (zs.avail_in != 0)
        throw ProtocolError(QStringLiteral("Bytes na de zlib-stroom"));
    return QByteArrayView(m_out.constData(), qsizetype(produced));
}

QByteArray inflateBytes(QByteArrayView data, qint64 limit)
{
    Inflater inflater;
    return inflater.inflate(data, limit).toByteArray();
}

QByteArray encodeFrame(QByteArrayView cbor)
{
    // The limit here applies to the uncompressed CBOR. The compressed size is checked separately
    // after deflating.
    checkSize(cbor);
    Deflater &d = deflaterFor(CompressionLevel);
    // Deflated straight behind the header: no second copy of the payload.
    QByteArray frame(FrameHeaderBytes + d.bound(cbor.size()), Qt::Uninitialized);
    const qsizetype payload =
        d.deflateInto(cbor, frame.data() + FrameHeaderBytes, frame.size() - FrameHeaderBytes);
    // The compressed size must also pass MaxPayloadBytes, because FrameReader::nextView refuses
    // longer frames.
    if (payload > MaxPayloadBytes)
        throw ProtocolError(QStringLiteral("Bericht te groot (%1 bytes)").arg(payload));
    // The header is filled in only now, because the payload length is not known until after
    // deflating.
    qToBigEndian(quint32(payload), frame.data());
    frame.truncate(FrameHeaderBytes + payload);
    // Without the room reserved for the payload uncompressed: a frame may wait long in the output
    // of a peer that does not read, and would hold several times its size.
    frame.squeeze();
    return frame;
}

QByteArray encodeFrame(const QCborMap &message)
{
    return encodeFrame(QCborValue(message).toCbor());
}

QCborMap decodeMessage(QByteArrayView cbor)
{
    QCborStreamReader reader(cbor.data(), cbor.size());
    if (reader.type() != QCborStreamReader::Map)
        throw ProtocolError(QStringLiteral("Bericht is geen CBOR-map"));
    // fromCbor reads just the first item. The reader's offset afterwards shows whether any bytes
    // follow it.
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        throw ProtocolError(
            QStringLiteral("Ongeldige CBOR: %1").arg(reader.lastError().toString()));
    if (reader.currentOffset() != cbor.size())
        throw ProtocolError(QStringLiteral("Bytes na het CBOR-bericht"));
    const QCborMap map = value.toMap();
    // The first key in wire order must be "t" with a text value. An empty map, or "t" anywhere
    // else, is refused.
    if (map.isEmpty() || !map.constBegin().key().isString() ||
        map.constBegin().key().toString() != QLatin1String("t") ||
        !map.constBegin().value().isString())
        throw ProtocolError(QStringLiteral("Bericht zonder soort (t)"));
    return map;
}

void FrameReader::compact()
{
    // Drop what was consumed once it outweighs what is left, so the buffer does not grow.
    if (m_pos > 0 && m_pos >= m_buffer.size() / 2) {
        // Example: with 100 buffered bytes and 60 consumed, the 60 are removed and 40 remain at
        // position 0.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
}

void FrameReader::append(QByteArrayView bytes)
{
    compact();
    m_buffer.append(bytes.data(), bytes.size());
}

void FrameReader::readFrom(QIODevice &device)
{
    const qint64 available = device.bytesAvailable();
    if (available <= 0)
        return;
    compact();
    const qsizetype at = m_buffer.size();
    // The buffer is grown by what the device reports and then cut back to what read returned. A
    // read error (-1) counts as 0 bytes.
    m_buffer.resize(at + qsizetype(available));
    const qint64 got = device.read(m_buffer.data() + at, available);
    m_buffer.truncate(at + qsizetype(std::max<qint64>(got, 0)));
}

std::optional<QByteArrayView> FrameReader::nextView()
{
    if (bufferedBytes() < FrameHeaderBytes)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_pos);
    // The length is checked as soon as the header arrives, so a bad header fails at once instead
    // of waiting for the payload.
    if (length == 0 || length > MaxPayloadBytes)
        throw ProtocolError(QStringLiteral("Ongeldige framelengte %1").arg(length));
    if (bufferedBytes() < FrameHeaderBytes + qint64(length))
        return std::nullopt;
    const QByteArrayView payload(m_buffer.constData() + m_pos + FrameHeaderBytes, length);
    // nextView does not compact, so the returned view stays valid until the next call that does
    // (next, append or readFrom).
    m_pos += FrameHeaderBytes + length;
    return payload;
}

std::optional<QByteArray> FrameReader::next()
{
    // Compacting happens before taking the view, because the payload is copied out immediately
    // afterwards.
    compact();
    const auto view = nextView();
    if (!view)
        return std::nullopt;
    return view->toByteArray();
}

void FrameReader::clear()
{
    m_buffer.clear();
    m_pos = 0;
}

} // namespace Net
