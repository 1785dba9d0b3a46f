/*
 * Helpers for windows that follow the main window's selected end buyer: running the choice
 * command, and reloading a dataset for one user.
 */
#include "app/endbuyerchoice.h"

#include "app/unMain.h"
#include "data/unUser.h"
#include "platform/db/clientdataset.h"
#include "platform/net/paramlist.h"

bool ChooseEndBuyer(EndBuyerChoice Choice)
{
    if (!frmMain)
        return false;
    const int before = frmMain->SelectedEndBuyer().UserID();
    frmMain->acEindGebruikerExecute(Choice);
    // frmMain is read again after the command, so a main window that is gone by then gives false.
    // Choosing the same end buyer again also gives false, because the ids still match.
    return frmMain && frmMain->SelectedEndBuyer().UserID() != before;
}

void OpenForUser(Db::ClientDataSet &DataSet, const QString &Filter, int UserID)
{
    DataSet.close();
    // The parameter and the filter are both set while the dataset is closed, so the reopen uses
    // both. With Filter "x=" and id 42, the provider filter reads "x=42".
    DataSet.params().paramByName(u"userid").setInteger(UserID);
    DataSet.setProviderFilter(Filter + QString::number(UserID));
    DataSet.open();
}
