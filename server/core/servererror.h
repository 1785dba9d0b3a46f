#pragma once

#include "platform/rtl/error.h"

namespace Server {

// The one error base of the server. Thrown by a request handler, its text is the error answer
// the client receives and the session stays; the database, the SQL checks, applies and
// procedures all throw it or a type derived from it.
class ServerError : public Rtl::Error
{
public:
    using Rtl::Error::Error;
};

} // namespace Server
