#pragma once

#include <QtGlobal>

#include <optional>

// The buyer-limit arithmetic: euros from the server become whole cents in 64 bits, halves going
// to the even neighbour, so that 1500.00 against 1500.00 compares exactly.

// Nothing when the amount is not a finite number or does not fit in 64-bit cents.
std::optional<qint64> eurosToCents(double euros);

// True when the allowed amount lies above the current amount; false when either is unusable.
bool buyerLimitLeft(double allowedEuros, double currentEuros, qint64 *allowedCents,
                    qint64 *currentCents);

// True when the allowed amount takes a bid of bidCents on top of the current amount (the
// server's count of a new bid); false for a bid whose value is unusable.
bool BidFitsLimit(qint64 allowedCents, qint64 currentCents, std::optional<qint64> bidCents);
