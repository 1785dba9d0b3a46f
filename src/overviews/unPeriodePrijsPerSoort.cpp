#include "overviews/unPeriodePrijsPerSoort.h"

// The window is not built yet: nothing is shown.
bool ShowPeriodePrijsPerSoort()
{
    return false;
}
