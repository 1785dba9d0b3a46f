#pragma once

// Frames a hostile client sends, for the server's tests and bench/concurrent.

#include "platform/net/messages.h"

#include <QByteArray>
#include <QCborStreamWriter>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace HostileFrames {

// A frame around `payload`, whatever it holds.
inline QByteArray frameOf(const QByteArray &payload)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

// A small frame (about 1/1000 of `bytes`) that inflates to a valid login message carrying `bytes`
// zero bytes.
inline QByteArray bomb(qint64 bytes)
{
    QByteArray head;
    {
        QCborStreamWriter w(&head);
        w.startMap(2);
        w.append(Net::Key::Type);
        w.append(Net::Msg::Login);
        w.append(QLatin1String("x"));
    }
    head.append(char(0x5b)); // a byte string with an 8-byte length
    QByteArray length(8, Qt::Uninitialized);
    qToBigEndian(quint64(bytes), length.data());
    head += length;
    z_stream zs{};
    deflateInit(&zs, 9);
    QByteArray out;
    const QByteArray zeros(1 << 20, '\0');
    auto feed = [&](const QByteArray &in, int flush) {
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        zs.avail_in = uInt(in.size());
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buffer.data());
            zs.avail_out = uInt(buffer.size());
            deflate(&zs, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(zs.avail_out));
        } while (zs.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (qint64 done = 0; done < bytes; done += zeros.size())
        feed(zeros.left(qsizetype(std::min<qint64>(zeros.size(), bytes - done))), Z_NO_FLUSH);
    feed(QByteArray(), Z_FINISH);
    deflateEnd(&zs);
    return frameOf(out);
}

} // namespace HostileFrames
