// What a connection sends, as the session reads it: frames cut out of a stream that arrives in
// pieces, each payload inflated within the bound of a message before login and decoded. Only
// ProtocolError may leave these steps: the session closes the connection on it and on nothing else.
#include "platform/net/frame.h"
#include "platform/net/errors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte: how the stream is cut into arrivals.
    const size_t piece = data[0] % 16 + 1;
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    Net::FrameReader reader;
    try {
        for (qsizetype at = 0; at < stream.size(); at += qsizetype(piece)) {
            reader.append(stream.sliced(at, std::min(qsizetype(piece), stream.size() - at)));
            while (const auto payload = reader.nextView())
                Net::decodeMessage(Net::inflateBytes(*payload, 64 * 1024));
        }
    } catch (const Net::ProtocolError &) {
    }
    return 0;
}
