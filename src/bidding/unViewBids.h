#pragma once

// Opens the bids overview modally, focusing a bid on SupplyID when above 0; True once it was
// shown and closed, False when a failure stopped it.
bool OpenViewBids(int SupplyID);
