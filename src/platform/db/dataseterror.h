#pragma once

#include "platform/rtl/error.h"

namespace Db {

// A failure of a dataset operation: bad input, a missing field, or the server's error text.
class DataSetError : public Rtl::Error
{
public:
    using Rtl::Error::Error;
};

} // namespace Db
