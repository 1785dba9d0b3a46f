#pragma once

class QWidget;

// Presses Tab in the focused control until the focus reaches target, as a user without a mouse
// would; False when a round of the focus chain never reached it.
bool tabTo(const QWidget *target);
