#pragma once

#include <QString>

class TSession;

// The header's user line of the main window and every working window: "GEBRUIKER : " with the
// logged-in user's initials and name, for a commissionair the selected end buyer, for a
// subscriber his level; in capitals (letters a to z). Only "GEBRUIKER : " before the login.
QString UserLineText(const TSession &Session);
