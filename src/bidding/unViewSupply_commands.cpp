// The catalogue's commands: placing a bid, the overviews, finding a lot, printing, the end buyer,
// Excel, photos and last prices.

#include "bidding/unViewSupply.h"

#include "bidding/unLastPricePerCultivarSize.h"
#include "bidding/unMakebid.h"
#include "bidding/unSupplyPhotoOverview.h"
#include "bidding/unViewBids.h"
#include "common/mainwindowlink.h"
#include "common/overviewprint.h"
#include "common/unInputBox.h"
#include "common/unWarningMessage.h"
#include "common/xlsgridexport.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unSession.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/action.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/printreport.h"
#include "platform/ui/reportsettings.h"
#include "rules/ruletexts.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Levels 1, 2 and 4 may bid; a null user counts as level 0 and so may not.
bool mayBid(const TUser *user)
{
    const int level = user ? user->UserLevel() : 0;
    return level == 1 || level == 2 || level == 4;
}

// Shows a UTF-8 literal through the shared warning box.
void warn(const char *text)
{
    ShowWarningMessage(QString::fromUtf8(text), false);
}

} // namespace

// The checks run in a fixed order (rows in the grid, rights, an end buyer for levels 2 and 4, the
// buyer limit), and the first one that fails shows its warning and stops. Only then is the grid
// unbound and the bid entry opened.
void TfrmViewSupply::acPlaatsBodExecute()
{
    const TSession &session = dmXBQClient->Session();
    const TUser *user = session.LoggedInUser();
    if (cxGridSupplyDBTableView1->dataRowCount() == 0) {
        warn("Er is geen aanvoer beschikbaar om op te bieden");
        return;
    }
    if (!mayBid(user)) {
        warn("U heeft niet genoeg rechten voor deze actie");
        return;
    }
    // The user is not null here, because mayBid returned false for a null user.
    const int level = user->UserLevel();
    if ((level == 2 || level == 4) && session.SelectedEndBuyer().UserID() < 1) {
        warn("U dient eerst een eindgebruiker te kiezen (F8)");
        return;
    }
    if (!dmXBQClient->BuyerLimitOK()) {
        ShowWarningMessage(QString(Rules::OwnLimitExceeded), false);
        return;
    }
    Db::ClientDataSet &lots = dmXBQClient->tblSupplyFilteredKoper();
    // The lot is taken before unbinding, so it can be found again in the dataset and focused once
    // the grid is rebound.
    const int lot = focusedLotId();
    unbindGrid();
    // The bid entry gets kind 2 when the catalogue shows own bids and kind 1 otherwise.
    const int kind = Choice() == CatalogueChoice::OwnBids ? 2 : 1;
    // Restores the grid after the entry: it rebinds, moves back to the saved lot if the focus
    // drifted, updates the user line, and then binds the grid once more.
    const auto rebindAndRefocus = [&] {
        rebindGrid();
        if (focusedLotId() != lot)
            LocateKey(&lots, QStringLiteral("splid"), lot);
        SetUserLineFromSession();
        unbindGrid();
        rebindGrid();
    };
    // When the dataset cannot be moved to the saved lot, no bid entry opens; the grid is still
    // restored.
    if (focusedLotId() != lot && !LocateKey(&lots, QStringLiteral("splid"), lot)) {
        ShowWarningMessage(QString(Rules::LotProblem), false);
        rebindAndRefocus();
        return;
    }
    // After the entry returns, the marks, the filter and the lot's row are reloaded so the grid
    // shows the new bid. The status listener is then installed again.
    OpenBidEntry(kind);
    LoadBidMarks();
    ApplySupplyFilter();
    RefreshSupplyFromServer();
    RunQuiet([this] { ListenToStatus(std::bind_front(&TfrmViewSupply::StatusTextChanged, this)); });
    rebindAndRefocus();
}

void TfrmViewSupply::OpenBidEntry(int Kind)
{
    OpenMakeBid(Kind, ShowQuality, ShowBidPercentage, ShowRequested);
}

void TfrmViewSupply::acVraagPlaatsenExecute()
{
    if (MainWindowLink *main = MainWindowLink::Instance())
        main->OpenDemandEntry();
}

// Uses the same rights check as placing a bid. A grid without rows passes -1 as the lot.
void TfrmViewSupply::acBiedingenOverzichtExecute()
{
    if (!mayBid(dmXBQClient->Session().LoggedInUser())) {
        warn("U heeft niet genoeg rechten voor deze actie");
        return;
    }
    OpenViewBids(focusedLotId());
    RefreshSupplyFromServer();
    RunQuiet([this] { ListenToStatus(std::bind_front(&TfrmViewSupply::StatusTextChanged, this)); });
}

// Cancel does nothing. Text that is not a number, such as "12a", becomes -1 and is reported with
// the typed text. A lot that is found runs the place-bid action on it.
void TfrmViewSupply::acPartijZoekenExecute()
{
    QString answer;
    if (!OpenInputBox(QStringLiteral("GEEF PARTIJ NUMMER"), QStringLiteral("PARTIJ NR : "), answer))
        return;
    bool ok = false;
    int lot = answer.toInt(&ok);
    if (!ok)
        lot = -1;
    if (lot < 0) {
        ShowWarningMessage(QStringLiteral("FOUTIEVE INGAVE : ") + answer, false);
        return;
    }
    if (FindLot(lot)) {
        acPlaatsBod->execute();
        return;
    }
    ShowWarningMessage(QStringLiteral("PARTIJ ") + answer +
                           QStringLiteral(" NIET GEVONDEN IN HUIDIGE CATALOGUS!"),
                       false);
}

// An inactive dataset gives false without searching. A successful locate makes the lot the
// dataset's current record.
bool TfrmViewSupply::FindLot(int SupplyID)
{
    Db::ClientDataSet &lots = dmXBQClient->tblSupplyFilteredKoper();
    return DataSetActive(&lots) && lots.locate(QStringLiteral("splid"), {SupplyID});
}

// Printing goes through the same preview as the preview command.
void TfrmViewSupply::acPrintExecute()
{
    acAfdrukvoorbeeldExecute();
}

void TfrmViewSupply::acAfdrukvoorbeeldExecute()
{
    // The report prints a snapshot of the grid as it is shown, scaled to fit the page width.
    ReportSettings settings =
        OverviewPrint(QStringLiteral("CATALOGUS"), QStringLiteral("BIEDINGEN"));
    settings.fit = ReportSettings::Fit::FitToWidth;
    PrintReport::preview(cxGridSupplyDBTableView1->snapshot(), settings, this);
}

void TfrmViewSupply::acEindGebruikerExecute()
{
    if (!ChooseEndBuyer())
        return;
    // The grid is rebound only after an end buyer was chosen; a cancelled choice leaves it as it
    // is.
    unbindGrid();
    rebindGrid();
}

void TfrmViewSupply::acExcelExecute()
{
    // With the default suffix, a typed name without an extension is saved as ".xls". An empty
    // selection exports nothing.
    QFileDialog *dialog = fileDialog(svExcel, "svExcel", FileUse::Save);
    dialog->setDefaultSuffix(QStringLiteral("xls"));
    dialog->setNameFilter(QStringLiteral("Excel bestanden (*.xls)"));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString fileName = dialog->selectedFiles().value(0);
    if (!fileName.isEmpty())
        ExportGridToXls(cxGridSupplyDBTableView1->snapshot(), fileName);
}

void TfrmViewSupply::acFotoExecute()
{
    // Nothing opens while the dataset is inactive.
    if (DataSetActive(&dmXBQClient->tblSupplyFilteredKoper()))
        ShowSupplyPhotos(focusedLotId());
}

void TfrmViewSupply::ShowSupplyPhotos(int SupplyID)
{
    // For lot 123 the title reads "FOTO'S PARTIJ 123".
    ShowSupplyPhotoOverview(QStringLiteral("TfrmViewSupply.ShowSupplyPhotos"), SupplyID,
                            QStringLiteral("FOTO'S PARTIJ ") + QString::number(SupplyID));
}

void TfrmViewSupply::acPrijsVormingExecute()
{
    // Cultivar and size come from the dataset's current record.
    Db::ClientDataSet &lots = dmXBQClient->tblSupplyFilteredKoper();
    if (!DataSetActive(&lots))
        return;
    ShowLastPricePerCultivarSize(int(lots.fieldByName(u"splcultivar").asInteger()),
                                 int(lots.fieldByName(u"splsize").asInteger()));
}
