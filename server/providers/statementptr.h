#pragma once

#include <sqlite3.h>

#include <memory>

namespace Providers {

struct StatementFinalizer
{
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};

// A prepared statement that is finalised when it goes out of scope.
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

} // namespace Providers
