#pragma once

// Opens the demand overview modally, starting a new demand at once when AutoNew; True once it
// was shown and closed.
bool OpenViewVraag(bool AutoNew);
