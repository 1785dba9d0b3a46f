#include "bidding/unViewBids.h"

// The window is not built yet: nothing is shown.
bool OpenViewBids(int)
{
    return false;
}
