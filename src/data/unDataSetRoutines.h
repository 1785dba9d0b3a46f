#pragma once

#include "data/conditiontext.h"

#include <QString>
#include <QVariant>

class DataGrid;

namespace Db {
class ClientDataSet;
}

// Free routines that the windows use on the client datasets and their grids. Each catches every
// failure itself; where it logs, the local log gets the routine's text and the failure's message.

// The dataset exists, is open and holds at least one row (in its filtered view).
bool DataSetActive(Db::ClientDataSet *DataSet);
// Closes the dataset when open and opens it again, with its controls disabled meanwhile.
bool RefreshDataSet(Db::ClientDataSet *DataSet);
// Makes current the first row whose field matches Value: a text field by case-insensitive prefix
// ("AB" finds "abc"), any other field by its exact value (12 never finds 123). A current row that
// already holds the value stays current. False when nothing matches or the dataset has no rows.
bool LocateKey(Db::ClientDataSet *DataSet, const QString &FieldName, const QVariant &Value);
// Sets the local filter and switches filtering on (Enable) or off; nothing changes when the same
// filter text is already in force.
bool SetDataSetFilter(Db::ClientDataSet *DataSet, const QString &Filter, bool Enable);
// Focuses the grid when it can take the focus; moves the view (our grid is its own view) to its
// first row (GoToFirst) and selects the focused row (SelectFocused). Either may be none.
void FocusQuantumGrid(DataGrid *Grid, DataGrid *View, bool GoToFirst, bool SelectFocused);
// The buyer's own amount on a lot: positive when sent to the auction system, negative while not
// yet sent, 0 without a bid.
int BidAmountBySupplyBuyer(int SupplyID, int BuyerID);
// The description of a condition in SpOverviewActiveQualities; empty for -1 or an unknown id.
QString GetConditionDescription(int ConditionID);
// The quality hint of a condition-id list (";12;15;"): a line per described condition.
QString FormatQualityText(const QString &ConditionList);
