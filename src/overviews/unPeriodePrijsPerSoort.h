#pragma once

// Opens the period price per variety modally; True once it was shown and closed.
bool ShowPeriodePrijsPerSoort();
