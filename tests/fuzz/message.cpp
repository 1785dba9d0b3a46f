// A message's CBOR after inflating, decoded as the session does, and the parameter list that
// "open" and "exec" read from it. The session closes the connection on a ProtocolError; a request
// handler answers any std::exception with an error; nothing else may leave.
#include "platform/net/errors.h"
#include "platform/net/frame.h"
#include "platform/net/messages.h"
#include "platform/net/paramlist.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QCborMap message;
    try {
        message = Net::decodeMessage(
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const Net::ProtocolError &) {
        return 0;
    }
    message.value(Net::Key::Type).toString();
    try {
        const Net::ParamList params = Net::ParamList::fromCbor(message.value(Net::Key::Params));
        for (const Net::Param &p : params) {
            p.asInteger();
            p.asString();
        }
    } catch (const std::exception &) {
    }
    return 0;
}
