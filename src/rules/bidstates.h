#pragma once

#include <QtGlobal>

// The values of a bid's `bidactive`. The client writes only Inactive and Open; the auction
// writes the decided ones.
namespace Rules {

inline constexpr qint64 BidInactive = 0;
inline constexpr qint64 BidOpen = 1;
inline constexpr qint64 BidNotAccepted = 4;      // refused without a remark
inline constexpr qint64 BidSwitchedOff = 6;      // "UITGESCHAKELD DOOR VEILMEESTER"
inline constexpr qint64 BidFirstReasonCode = 90; // 90 and above: refused with the auction's reason

// A bid the auction has decided on: no client changes it any more.
constexpr bool isDecided(qint64 active)
{
    return active == BidNotAccepted || active == BidSwitchedOff || active >= BidFirstReasonCode;
}

} // namespace Rules
