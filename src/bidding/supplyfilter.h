#pragma once

#include "platform/rtl/datetime.h"

#include <QString>

// The catalogue choices of the catalogue window: the active or the next catalogue, the over-list,
// or (only through a filter file) every lot that may carry own bids.
enum class CatalogueChoice { ActiveCatalogue, NextCatalogue, OverList, OwnBids };

// The lot dataset's local filter for a choice: lots sent to the auction system, of the chosen
// catalogue date (as the program writes dates, quoted), only over-list lots or none of the
// statuses that are not offered.
QString SupplyFilterText(CatalogueChoice Choice, Rtl::DateTime CatalogDate,
                         Rtl::DateTime NextCatalogDate);
