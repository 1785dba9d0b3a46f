#pragma once

// Opens the transaction overview modally; True once it was shown and closed.
bool ShowTransactions();
