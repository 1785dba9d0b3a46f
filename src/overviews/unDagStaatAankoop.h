#pragma once

#include "platform/rtl/datetime.h"

// Opens the day purchase statement of BuyerID for the period modally; True once it was shown and
// closed.
bool ShowDagStaatAankoop(int BuyerID, Rtl::DateTime StartDate, Rtl::DateTime EndDate);
