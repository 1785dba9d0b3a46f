#pragma once

#include "platform/rtl/datetime.h"

// Asks for a period of whole days; on OK writes both dates and returns True, otherwise leaves them
// as they were and returns False.
bool SelectPeriod(Rtl::DateTime &StartDate, Rtl::DateTime &EndDate);
