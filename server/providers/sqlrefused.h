#pragma once

#include "core/servererror.h"

#include <QString>

namespace Providers {

// Client SQL text the server refuses; what() is the text the client receives.
class SqlRefused : public Server::ServerError
{
public:
    explicit SqlRefused(const QString &text)
        : ServerError(text)
    {}
};

} // namespace Providers
