#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace Net {

// The server answered a request with an error; what() is the server's error text.
class ServerError : public std::runtime_error
{
public:
    explicit ServerError(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

// No answer in time, or the connection is not there or broke while waiting.
class ConnectionError : public std::runtime_error
{
public:
    explicit ConnectionError(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

// Bytes that are not a valid frame or message: over a limit, not zlib, not the expected CBOR.
class ProtocolError : public std::runtime_error
{
public:
    explicit ProtocolError(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

// A parameter that is missing from a list or whose value does not convert to the type asked for.
class ParamError : public std::runtime_error
{
public:
    explicit ParamError(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

} // namespace Net
