/*
 * Tests the frame layer. encodeFrame turns a CBOR map into a four-byte big-endian length followed
 * by a deflated payload, and FrameReader buffers incoming bytes and hands back one whole payload
 * at a time. inflateBytes undoes the compression under a size limit, and decodeMessage turns the
 * CBOR back into a map whose first key must be a text "t". Frames are also built by hand so each
 * layer's refusals can be checked on their own, and one test pins how much memory an encoded frame
 * keeps.
 */
#include "platform/net/errors.h"
#include "platform/net/frame.h"
#include "platform/net/values.h"

#include <QCborArray>
#include <QCborValue>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Net;

namespace {

// Covers non-ASCII text, a tagged date-time, bytes that include a zero and an integer above 32
// bits, with "t" inserted first.
QCborMap sampleMessage()
{
    QCborMap m;
    m.insert(QLatin1String("t"), QLatin1String("answer"));
    m.insert(QLatin1String("id"), 7);
    m.insert(QLatin1String("text"), QStringLiteral("BLOEMBOLLEN é ü"));
    m.insert(QLatin1String("when"), dateTimeValue(Rtl::DateTime{44352.75}));
    m.insert(QLatin1String("blob"), QByteArray("\x00\xff\x10", 3));
    m.insert(QLatin1String("big"), qint64(1) << 40);
    return m;
}

// Prefixes the payload with its size as a four-byte big-endian length and does not compress it, so
// the caller decides what the payload holds.
QByteArray frameOf(const QByteArray &payload)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

// Runs one frame through the whole read path, turning an incomplete frame into ProtocolError so
// every failing case reports the same way.
QCborMap readOne(const QByteArray &frame)
{
    FrameReader reader;
    reader.append(frame);
    const auto payload = reader.next();
    if (!payload)
        throw ProtocolError(QStringLiteral("incomplete"));
    return decodeMessage(inflateBytes(*payload));
}

} // namespace

TEST(Frame, RoundTripsAMessageFedInPieces)
{
    const QCborMap message = sampleMessage();
    // Puts two frames back to back, so the reader must split at the first length and keep the
    // remaining bytes buffered.
    const QByteArray frame = encodeFrame(message) + encodeFrame(message);
    FrameReader reader;
    int decoded = 0;
    // Byte by byte: a frame is only taken once it is complete, and the second one follows.
    for (char c : frame) {
        reader.append(QByteArrayView(&c, 1));
        // next() gives nothing until a full payload is buffered, and the loop drains every frame
        // that one append completes.
        while (auto payload = reader.next()) {
            EXPECT_EQ(decodeMessage(inflateBytes(*payload)), message);
            ++decoded;
        }
    }
    EXPECT_EQ(decoded, 2);
    EXPECT_EQ(reader.bufferedBytes(), 0);
    EXPECT_EQ(toDateTime(message.value(QLatin1String("when"))), Rtl::DateTime{44352.75});
    EXPECT_FALSE(toDateTime(QCborValue(44352.75))) << "a plain float is no date-time";
}

TEST(Frame, RefusesBadFrames)
{
    const QByteArray good = deflateBytes(QCborValue(sampleMessage()).toCbor());
    QCborMap noType;
    noType.insert(QLatin1String("id"), 1);
    QCborMap typeNotFirst;
    typeNotFirst.insert(QLatin1String("id"), 1);
    typeNotFirst.insert(QLatin1String("t"), QLatin1String("answer"));
    QCborMap typeNotText;
    typeNotText.insert(QLatin1String("t"), 5);
    struct Case
    {
        const char *name;
        QByteArray frame;
    };
    // Each case breaks exactly one layer: the length, the zlib stream, the CBOR, or the message's
    // "t" entry.
    const Case cases[] = {
        {"zero length", QByteArray(4, '\0')},
        {"over the limit", QByteArray::fromHex("04000001") + good},
        {"not zlib", frameOf("this is no zlib stream")},
        {"cut zlib", frameOf(good.left(good.size() - 3))},
        {"bytes after zlib", frameOf(good + "xx")},
        {"not cbor", frameOf(deflateBytes("\xff\xff\xff"))},
        {"cbor array", frameOf(deflateBytes(QCborValue(QCborArray{1, 2}).toCbor()))},
        {"bytes after cbor", frameOf(deflateBytes(QCborValue(sampleMessage()).toCbor() + "\x01"))},
        {"truncated cbor", frameOf(deflateBytes(QCborValue(sampleMessage()).toCbor().chopped(2)))},
        {"no type", frameOf(deflateBytes(QCborValue(noType).toCbor()))},
        {"type not first", frameOf(deflateBytes(QCborValue(typeNotFirst).toCbor()))},
        {"type not text", frameOf(deflateBytes(QCborValue(typeNotText).toCbor()))},
    };
    for (const Case &c : cases)
        EXPECT_THROW(readOne(c.frame), ProtocolError) << c.name;
    // The same deflated message, framed correctly, is accepted, which shows each case above fails
    // only for its own fault.
    EXPECT_NO_THROW(readOne(frameOf(good)));
}

TEST(Frame, InflatingStopsAtTheLimit)
{
    // 1 MiB of zeros compresses to about a kilobyte: a small frame must not make us allocate more
    // than the limit allows.
    const QByteArray zeros(1024 * 1024, '\0');
    const QByteArray packed = deflateBytes(zeros);
    EXPECT_LT(packed.size(), 8 * 1024);
    // A limit one byte below the output size throws, while a limit equal to it returns the full
    // megabyte, so the limit is inclusive.
    EXPECT_THROW(inflateBytes(packed, 1024 * 1024 - 1), ProtocolError);
    EXPECT_EQ(inflateBytes(packed, 1024 * 1024), zeros);
}

TEST(Frame, AFrameHoldsNoMoreRoomThanItsCompressedSize)
{
    // A frame may wait long unread in a peer's output: the room deflate needed for the payload
    // uncompressed would stay with it, over a hundred times the frame here.
    QCborMap message = sampleMessage();
    // The 256 KiB of zeros compress to little, which keeps the frame under 4 KiB.
    message.insert(QLatin1String("zeros"), QByteArray(256 * 1024, '\0'));
    const QByteArray frame = encodeFrame(message);
    EXPECT_LT(frame.size(), 4 * 1024);
    // The frame's allocation must stay within 64 bytes of its size, rather than keeping the room
    // that deflating needed.
    EXPECT_LE(frame.capacity(), frame.size() + 64);
    EXPECT_EQ(readOne(frame), message);
}
