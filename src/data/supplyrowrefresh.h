#pragma once

// Re-reads the current row of the lot dataset from the server with the lot row query for the
// given login id; only that row changes. Every failure is ignored.
void RefreshSupplySQL(int LoginUserID);
