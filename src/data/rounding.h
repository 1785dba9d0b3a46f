#pragma once

#include <cstdint>
#include <optional>

// Round to a whole number, halves to the even neighbour (32.5 gives 32, 33.5 gives 34).
// Nothing when the value is not finite or does not fit in 64 bits.
std::optional<std::int64_t> roundHalfEven(double value);
