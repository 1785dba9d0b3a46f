/*
 * Converts buyer-limit euros to whole cents and compares amounts in cents, so that equal amounts
 * compare exactly.
 */
#include "data/buyerlimit.h"

#include "data/rounding.h"

std::optional<qint64> eurosToCents(double euros)
{
    // A halfway value goes to the even cent: 0.125 euros gives 12.5, which becomes 12.
    return roundHalfEven(euros * 100.0);
}

bool buyerLimitLeft(double allowedEuros, double currentEuros, qint64 *allowedCents,
                    qint64 *currentCents)
{
    const auto allowed = eurosToCents(allowedEuros);
    const auto current = eurosToCents(currentEuros);
    // Neither output is written unless both amounts converted.
    if (!allowed || !current)
        return false;
    if (allowedCents)
        *allowedCents = *allowed;
    if (currentCents)
        *currentCents = *current;
    // Strictly greater: an equal limit leaves nothing.
    return *allowed > *current;
}

bool BidFitsLimit(qint64 allowedCents, qint64 currentCents, std::optional<qint64> bidCents)
{
    // For example, allowed 150000, current 100000 and bid 50000 gives 100000 <= 100000, so the bid
    // fits.
    return bidCents && *bidCents >= 0 && currentCents <= allowedCents - *bidCents;
}
