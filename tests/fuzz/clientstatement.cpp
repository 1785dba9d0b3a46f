// Client SQL text as "sql", "blob" and "open" carry it, read by the statement parser. It refuses
// what it does not read with SqlRefused, which the handler answers as an error.
#include "providers/clientstatement.h"
#include "providers/sqlrefused.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        Providers::parseClientStatement(
            QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const Providers::SqlRefused &) {
    }
    return 0;
}
