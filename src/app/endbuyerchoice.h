#pragma once

class QString;

namespace Db {
class ClientDataSet;
}

// Whether the next start selects a chosen end buyer again: a lasting choice is written to the
// settings file; a temporary one (the bid entry's end buyer for one bid) is not.
enum class EndBuyerChoice { Lasting, Temporary };

// The end-buyer command of the main window as a working window runs it: for a commissionair the
// choice dialog and, when he confirms, the switch to the chosen end buyer; for any other user the
// main window's refusal. True when afterwards another end buyer is selected than before, which
// tells the window to reload what it shows for him; False without a main window.
bool ChooseEndBuyer(EndBuyerChoice Choice = EndBuyerChoice::Lasting);

// Loads one of the datasets that follow the selected end buyer for UserID: closes it, sets its
// parameter "userid" and its provider-broadcast filter (Filter followed by the id) and opens it.
// A failing server query passes to the caller.
void OpenForUser(Db::ClientDataSet &DataSet, const QString &Filter, int UserID);
