#pragma once

#include "providers/applyupdates.h"

struct sqlite3;

namespace Providers {

// The rows of the block-totals provider (apBiedPercentage) for the blocks that the changed bids
// lie in, as they now stand: one row per block, in the order the bids name them, each with the
// five block-key columns by which a client merges it. A block that no longer has a row (its lots
// left the active catalogues) is left out. Throws Server::DatabaseError.
// Whether `column` is one of the five block-key columns by which a block's row is known.
bool isBlockKeyColumn(QStringView column);

QList<ChangedRow> blockTotalsOf(sqlite3 *db, const QList<ChangedRow> &bids,
                                const QueryContext &context);

} // namespace Providers
