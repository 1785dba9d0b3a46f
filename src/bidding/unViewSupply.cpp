#include "bidding/unViewSupply.h"

// The window is not built yet: nothing is shown.
bool OpenViewSupply()
{
    return false;
}
