#include "overviews/unNewsbrief.h"

// The window is not built yet: nothing is shown.
void ShowNewsletterForm(const QString &) {}
