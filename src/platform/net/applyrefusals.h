#pragma once

#include <QLatin1String>

namespace Net {

// The error of an apply whose row another session changed since it was read: the client knows
// it by this text and reads its list again.
inline constexpr QLatin1String
    ChangedMeanwhile("DEZE BIEDING IS INTUSSEN GEWIJZIGD, DE LIJST WORDT OPNIEUW GELEZEN");

} // namespace Net
