#include "overviews/unDateSelections.h"

// The dialog is not built yet: nothing is asked, nothing confirmed.
bool SelectPeriod(Rtl::DateTime &, Rtl::DateTime &)
{
    return false;
}
