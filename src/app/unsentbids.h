#pragma once

// True when the logged-in user's bids dataset holds a bid not yet sent to the auction system. A
// dataset that is not open holds none; when the answer cannot be found it is True, so that the
// closing question never claims that every bid was sent when it could not tell.
bool HasUnsentBids();
