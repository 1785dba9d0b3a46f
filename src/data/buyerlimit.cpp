#include "data/buyerlimit.h"

#include "data/rounding.h"

std::optional<std::int64_t> eurosToCents(double euros)
{
    return roundHalfEven(euros * 100.0);
}

bool buyerLimitLeft(double allowedEuros, double currentEuros, std::int64_t *allowedCents,
                    std::int64_t *currentCents)
{
    const auto allowed = eurosToCents(allowedEuros);
    const auto current = eurosToCents(currentEuros);
    if (!allowed || !current)
        return false;
    if (allowedCents)
        *allowedCents = *allowed;
    if (currentCents)
        *currentCents = *current;
    return *allowed > *current;
}
