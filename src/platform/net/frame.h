#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>

#include <memory>
#include <optional>

class QIODevice;

namespace Net {

// A frame is a 4-byte big-endian payload length, then the payload: one zlib stream holding one
// CBOR message. Both limits guard against a peer that makes us allocate without end.
constexpr qint64 MaxPayloadBytes = 64LL * 1024 * 1024;
constexpr qint64 MaxMessageBytes = 256LL * 1024 * 1024; // inflated
constexpr int FrameHeaderBytes = 4;
// Speed over size: the link is a LAN and the answers are regenerated on every request.
constexpr int CompressionLevel = 1;
// A large answer leaves in parts of about this size (CBOR, before deflating), so that the client
// decodes one part while the server makes the next.
constexpr qint64 AnswerPartBytes = 256 * 1024;

// zlib (RFC 1950) of the given bytes. Throws ProtocolError when zlib fails.
QByteArray deflateBytes(QByteArrayView data, int level = CompressionLevel);
// Inflates one zlib stream that must fill `data` exactly and inflate to at most `limit` bytes.
// Throws ProtocolError otherwise.
QByteArray inflateBytes(QByteArrayView data, qint64 limit = MaxMessageBytes);

// Inflates payloads one after the other into one buffer that is kept, so that a stream of frames
// costs neither a fresh buffer nor a fresh zlib state each.
class Inflater
{
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // As inflateBytes; the bytes stay valid until the next call.
    QByteArrayView inflate(QByteArrayView data, qint64 limit = MaxMessageBytes);

private:
    struct State;
    std::unique_ptr<State> m_state;
    QByteArray m_out;
};

// The whole frame (header and compressed payload) of an encoded CBOR message.
QByteArray encodeFrame(QByteArrayView cbor);
QByteArray encodeFrame(const QCborMap &message);

// Decodes a message from its inflated CBOR: exactly one map whose first key is the text "t",
// nothing after it. Throws ProtocolError otherwise.
QCborMap decodeMessage(QByteArrayView cbor);

// Cuts frames out of a byte stream as it arrives.
class FrameReader
{
public:
    void append(QByteArrayView bytes);
    // Moves what `device` holds into the buffer without an intermediate copy.
    void readFrom(QIODevice &device);
    // The next complete payload, still compressed; nullopt while it is incomplete. Throws
    // ProtocolError for a length of 0 or above MaxPayloadBytes; the stream is unusable after that.
    std::optional<QByteArray> next();
    // As next(), but the payload stays in the reader's buffer: valid until the next call of any
    // function of the reader.
    std::optional<QByteArrayView> nextView();
    qint64 bufferedBytes() const { return m_buffer.size() - m_pos; }
    void clear();

private:
    void compact();

    QByteArray m_buffer;
    qsizetype m_pos = 0;
};

} // namespace Net
