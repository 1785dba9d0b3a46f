#pragma once

#include <QPixmap>

// The marks of the bids overview's grid, drawn rather than loaded.

// A bid sent to the auction system: a green tick in a circle.
QPixmap sentBidIcon(int size);
// A bid not yet sent: an open orange circle.
QPixmap unsentBidIcon(int size);
// An either-or bid: two arrows crossing on yellow.
QPixmap eitherOrIcon(int size);
// The close icon of a panel: a red cross.
QPixmap closeCrossIcon(int size);
