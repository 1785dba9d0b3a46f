#include "platform/net/frame.h"

#include "platform/net/errors.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

#include <zlib.h>

namespace Net {

QByteArray deflateBytes(QByteArrayView data, int level)
{
    if (data.size() > MaxMessageBytes)
        throw ProtocolError(QStringLiteral("Bericht te groot (%1 bytes)").arg(data.size()));
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc =
        compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(data.data()), uLong(data.size()), level);
    if (rc != Z_OK)
        throw ProtocolError(QStringLiteral("zlib-compressie mislukt (%1)").arg(rc));
    out.truncate(qsizetype(size));
    return out;
}

QByteArray inflateBytes(QByteArrayView data, qint64 limit)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw ProtocolError(QStringLiteral("zlib kan niet starten"));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in = uInt(data.size());

    // Most messages compress 3 to 10 times; grow from there, never past the limit.
    QByteArray out;
    qint64 capacity = std::min<qint64>(limit, std::max<qint64>(4096, data.size() * 6));
    out.resize(qsizetype(capacity));
    qint64 produced = 0;
    int rc = Z_OK;
    while (true) {
        if (produced == capacity) {
            if (capacity >= limit) {
                inflateEnd(&zs);
                throw ProtocolError(QStringLiteral("Bericht groter dan toegestaan"));
            }
            capacity = std::min<qint64>(limit, capacity * 2);
            out.resize(qsizetype(capacity));
        }
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        zs.avail_out = uInt(std::min<qint64>(capacity - produced, 1 << 30));
        const uInt before = zs.avail_out;
        rc = inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            inflateEnd(&zs);
            throw ProtocolError(QStringLiteral("Bericht is geen geldige zlib-stroom"));
        }
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            inflateEnd(&zs);
            throw ProtocolError(QStringLiteral("Onvolledige zlib-stroom"));
        }
    }
    const bool trailing = zs.avail_in != 0;
    inflateEnd(&zs);
    if (trailing)
        throw ProtocolError(QStringLiteral("Bytes na de zlib-stroom"));
    out.truncate(qsizetype(produced));
    return out;
}

QByteArray encodeFrame(QByteArrayView cbor)
{
    const QByteArray payload = deflateBytes(cbor);
    if (payload.size() > MaxPayloadBytes)
        throw ProtocolError(QStringLiteral("Bericht te groot (%1 bytes)").arg(payload.size()));
    QByteArray frame(FrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    frame += payload;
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
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        throw ProtocolError(
            QStringLiteral("Ongeldige CBOR: %1").arg(reader.lastError().toString()));
    if (reader.currentOffset() != cbor.size())
        throw ProtocolError(QStringLiteral("Bytes na het CBOR-bericht"));
    const QCborMap map = value.toMap();
    if (map.isEmpty() || !map.constBegin().key().isString() ||
        map.constBegin().key().toString() != QLatin1String("t") ||
        !map.constBegin().value().isString())
        throw ProtocolError(QStringLiteral("Bericht zonder soort (t)"));
    return map;
}

void FrameReader::append(QByteArrayView bytes)
{
    if (m_pos > 0 && m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    }
    m_buffer.append(bytes.data(), bytes.size());
}

std::optional<QByteArray> FrameReader::next()
{
    if (bufferedBytes() < FrameHeaderBytes)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_pos);
    if (length == 0 || length > MaxPayloadBytes)
        throw ProtocolError(QStringLiteral("Ongeldige framelengte %1").arg(length));
    if (bufferedBytes() < FrameHeaderBytes + qint64(length))
        return std::nullopt;
    QByteArray payload = m_buffer.mid(m_pos + FrameHeaderBytes, length);
    m_pos += FrameHeaderBytes + length;
    // Drop what was consumed once it outweighs what is left, so the buffer does not grow.
    if (m_pos > m_buffer.size() / 2) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    return payload;
}

void FrameReader::clear()
{
    m_buffer.clear();
    m_pos = 0;
}

} // namespace Net
