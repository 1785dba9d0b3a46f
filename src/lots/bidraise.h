#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The price arithmetic of the bids overview's raises, in whole cents of a price per 1000.

// The price in whole cents, halves to the even neighbour; nothing for a price that is no finite
// number or lies beyond what a bid can hold.
std::optional<std::int64_t> PriceCents(double price);

// Cents raised by Percent, the increase Percent % of the cents cut toward zero to whole cents
// (12.34 by 25 % gives 15.42; 0.53 by 100 % gives 1.06).
std::int64_t RaisedCents(std::int64_t cents, int percent);

// A number as the bids overview shows prices and totals: two decimals with the system's decimal
// separator, padded with blanks on the left to at least five characters (printf's "%5.2f").
QString FormatFixed52(double value);

// A raise menu's caption: "+", the percentage right-aligned in three places, "% - " and the
// raised price with two decimals in at least five places ("+  5% - 12.95").
QString RaiseCaption(int percent, std::int64_t cents);
