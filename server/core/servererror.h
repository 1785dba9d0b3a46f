#pragma once

#include <QString>

#include <stdexcept>

namespace Server {

// Thrown by a request handler: the client receives `text` as the error of its request. Any other
// std::exception becomes an error answer with its what() as well; the session stays.
class ServerError : public std::runtime_error
{
public:
    explicit ServerError(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

} // namespace Server
