#include "overviews/unViewVraag.h"

// The window is not built yet: nothing is shown.
bool OpenViewVraag(bool)
{
    return false;
}
