#pragma once

#include <QString>

#include <stdexcept>

namespace Server {

// The one error base of the server. Thrown by a request handler, its text is the error answer
// the client receives and the session stays; the database, the SQL checks, applies and
// procedures all throw it or a type derived from it.
class ServerError : public std::runtime_error
{
public:
    explicit ServerError(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

} // namespace Server
