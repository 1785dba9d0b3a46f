#include "bidding/unBidsInvalid.h"

// The window is not built yet: nothing is shown.
bool ShowInvalidBids()
{
    return false;
}
