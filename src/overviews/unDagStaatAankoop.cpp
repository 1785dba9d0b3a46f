#include "overviews/unDagStaatAankoop.h"

// The window is not built yet: nothing is shown.
bool ShowDagStaatAankoop(int, Rtl::DateTime, Rtl::DateTime)
{
    return false;
}
