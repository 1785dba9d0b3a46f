#pragma once

// Opens the catalogue modally; True once it was shown and closed.
bool OpenViewSupply();
