#pragma once

// Opens the overview of bids not accepted modally; True once it was shown and closed.
bool ShowInvalidBids();
