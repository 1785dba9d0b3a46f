#pragma once

#include "platform/rtl/error.h"

namespace Net {

// The server answered a request with an error; the message is the server's error text.
class ServerError : public Rtl::Error
{
public:
    using Rtl::Error::Error;
};

// No answer in time, or the connection is not there or broke while waiting.
class ConnectionError : public Rtl::Error
{
public:
    using Rtl::Error::Error;
};

// Bytes that are not a valid frame or message: over a limit, not zlib, not the expected CBOR.
class ProtocolError : public Rtl::Error
{
public:
    using Rtl::Error::Error;
};

// A parameter that is missing from a list or whose value does not convert to the type asked for.
class ParamError : public Rtl::Error
{
public:
    using Rtl::Error::Error;
};

} // namespace Net
