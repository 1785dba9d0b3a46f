#pragma once

// The catalogue window over the opened lot dataset: every interaction timed, the slowest of the
// runs reported against the goal of 100 ms. Prints its figures; returns whether all met the goal.
bool benchCatalogueWindow(int runs);
