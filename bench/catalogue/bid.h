#pragma once

// A bid placed from the catalogue window, timed from F1 in the catalogue to the catalogue painted
// with the lot's own-bid mark, with the part of it spent reloading the lots (the bid broadcast's
// refresh). Prints its figures; returns whether the slowest of the runs stayed under goalMs.
bool benchBidFromCatalogue(int runs, double goalMs);
