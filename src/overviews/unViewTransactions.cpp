#include "overviews/unViewTransactions.h"

// The window is not built yet: nothing is shown.
bool ShowTransactions()
{
    return false;
}
