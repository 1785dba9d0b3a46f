/*
 * Runs the bids overview's commands: save, make definitive, delete, print, export and photos. A
 * bid change is made in the data module's bids dataset and sent to the server with
 * dmXBQClient->ApplyUpdates. A record goes through writeBidLog only after an apply succeeds. A
 * refused apply is reported by ShowApplyFailure. The two definitive commands set Busy and put
 * ProgramState on StateSendToXbq while they run, so the window's dataset events stay idle during
 * the change. Print, preview and Excel export each work on a fresh snapshot of the grid.
 */
#include "bidding/unViewBids.h"

#include "bidding/unSupplyPhotoOverview.h"
#include "common/unInputBoxFloat.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "common/xlsgridexport.h"
#include "data/runlogged.h"
#include "data/unBids.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/printreport.h"
#include "rules/ruletexts.h"

#include <stdexcept>

// The bids overview's commands on the bids: save, make definitive, delete, print, export, photos.

namespace {

// Caption shared by the opening ShowProgress(1, 0, ...) and the closing ShowProgress(1, 1, ...)
// calls of both definitive commands.
const QString kProcessing = QStringLiteral("BIEDINGEN WORDEN VERWERKT...");
// Shown above the server's reason when saving or sending a bid is refused, or left alone when
// another session changed the bid.
const QString kRegisterFailed = QStringLiteral("Probleem bij het registreren van uw bieding");
const QString kDeleteFailed = QStringLiteral("Probleem bij het wissen van uw bieding");

// Spells a flag as the literal words True or False for the log records.
QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Moves focus to the command's button, which also takes it off the edit box the user was typing
// in. A hidden or disabled button is skipped.
void focusButton(QWidget *button)
{
    if (button->isVisible() && button->isEnabled())
        button->setFocus();
}

} // namespace

// Saves the focused bid only while the dataset is in Edit state, that is after a box bound to it
// was changed; otherwise it does nothing. The grid's repainting is held from beginUpdate until
// endUpdate, after RunLogged has returned.
void TfrmViewBids::acSaveExecute()
{
    cxGridBids->beginUpdate();
    RunLogged(QStringLiteral("TfrmViewBids.acSaveExecute"), [this] {
        Db::ClientDataSet &dataSet = bids();
        if (!hasFocusedBid() || dataSet.state() != Db::DataSetState::Edit)
            return;
        // The focus moves off the edit boxes before the field values are read for the record.
        focusButton(btnSave);
        const int bidId = int(dataSet.fieldByName(u"bidid").asInteger());
        const int supplyId = int(dataSet.fieldByName(u"bidsupplyid").asInteger());
        // Built from the values as typed, before post, for example "Nr=12 Aantal=5 Minimum=2
        // Prijs=150 OfOf=False Xbq=False". It is written only once the apply succeeded.
        const QString record =
            QStringLiteral("bieding gewijzigd: Nr=%1 Aantal=%2 Minimum=%3 Prijs=%4 OfOf=%5 Xbq=%6")
                .arg(bidId)
                .arg(dataSet.fieldByName(u"bidamount").asInteger())
                .arg(dataSet.fieldByName(u"bidminamount").asInteger())
                .arg(FloatToGeneralText(dataSet.fieldByName(u"bidprice").asFloat()))
                .arg(boolText(dataSet.fieldByName(u"bidifif").asBoolean()))
                .arg(boolText(dataSet.fieldByName(u"bidsendtoxbq").asBoolean()));
        // Ends the edit so that ApplyUpdates has the changed row to send.
        dataSet.post();
        // Stored at once: a change that only waited in the dataset would be lost by a reload.
        if (dmXBQClient->ApplyUpdates(&dataSet))
            writeBidLog(2, supplyId, record);
        else
            ShowApplyFailure(kRegisterFailed);
    });
    cxGridBids->endUpdate();
}

// The ids are read before the change so the record names the bid as it was sent. A refused apply
// throws, so the caller's catch shows the failure. The refresh afterwards runs quietly, and the
// record is written after it in either case.
void TfrmViewBids::sendFocusedBid()
{
    Db::ClientDataSet &dataSet = bids();
    const int bidId = int(dataSet.fieldByName(u"bidid").asInteger());
    const int supplyId = int(dataSet.fieldByName(u"bidsupplyid").asInteger());
    ::UpdateBid(dataSet, {.Sent = true});
    if (!dmXBQClient->ApplyUpdates(&dataSet))
        throw std::runtime_error("apply refused");
    RunQuiet([&] { dataSet.refresh(); });
    writeBidLog(2, supplyId, QStringLiteral("bieding definitief: Nr=%1 Xbq=True").arg(bidId));
}

// Asks the data module about the last apply. Only in the changed-meanwhile case does it reload,
// and it does so through RefreshBids, which keeps the focused bid.
void TfrmViewBids::ShowApplyFailure(const QString &Message)
{
    if (!dmXBQClient->LastApplyChangedMeanwhile()) {
        ShowRefusal(Message, dmXBQClient->LastApplyRefusal());
        return;
    }
    ShowWarningMessage(QString(Rules::BidChangedMeanwhile), false);
    RefreshBids();
}

// Sends the focused bid. On an auction lot with a sale price, a bid equal to that price needs
// confirming first. For example, splsaleprice 150 with bidprice 150 asks, while bidprice 140 or a
// sale price of 0 does not ask. A "no" returns before Busy is set.
void TfrmViewBids::acActiefRegelExecute()
{
    try {
        Db::ClientDataSet &dataSet = bids();
        if (!hasFocusedBid())
            return;
        const double salePrice = dataSet.fieldByName(u"splsaleprice").asFloat();
        if (dataSet.fieldByName(u"splauction").asBoolean() && salePrice > 0 &&
            dataSet.fieldByName(u"bidprice").asFloat() == salePrice &&
            !ShowWarningMessage(QStringLiteral("Uw bod wordt direct in een transactie omgezet!\r\n"
                                               "\r\nBent u zeker dat u dit bod definitief wenst "
                                               "te plaatsen?"),
                                true))
            return;
        Busy = true;
        focusButton(btnActiefRegel);
        // A bid that was already sent only gets a warning; the state and progress are still reset
        // below.
        if (dataSet.fieldByName(u"bidsendtoxbq").asBoolean()) {
            ShowWarningMessage(QString(Rules::AlreadySent), false);
        } else {
            // Any failure of the send, including the throw for a refused apply, closes the
            // progress and shows the reason. It then falls through to the reset below.
            try {
                ShowProgress(1, 0, kProcessing);
                SetProgramState(StateSendToXbq);
                sendFocusedBid();
            } catch (...) {
                ShowProgress(1, 1, kProcessing);
                ShowApplyFailure(kRegisterFailed);
            }
        }
        // Reached after a success, after a handled failure and after the already-sent warning.
        SetProgramState(StateNormal);
        ShowProgress(1, 1, kProcessing);
        Busy = false;
    } catch (...) {
        Busy = false;
        LogCurrentFailure(QStringLiteral("TfrmViewBids.acActiefRegelExecute"));
        ShowProgress(1, 1, kProcessing);
    }
}

// Marks every unsent bid Sent in one walk over the dataset, then applies all of them with a single
// ApplyUpdates call. The focused bid is remembered by bookmark, and the grid is detached with
// disableControls during the walk. Both are undone after the try block, so that also happens after
// a failure.
void TfrmViewBids::acAllesDefinitiefExecute()
{
    Db::ClientDataSet &dataSet = bids();
    Db::Bookmark place = 0;
    bool walking = false;
    try {
        Busy = true;
        acAllesDefinitief->setEnabled(false);
        focusButton(btnAllesDefinitief);
        // A bookmark of 0 stands for none, so a closed dataset leads to no attempt to return.
        place = dataSet.isActive() ? dataSet.bookmark() : 0;
        dataSet.disableControls();
        // Set just after disableControls, so enableControls below is only called to match it.
        walking = true;
        // The records name the bids before the apply; they are written once it succeeded.
        QList<std::pair<int, int>> sent; // bid, lot
        if (dataSet.isActive()) {
            // Each bid is handled inside RunQuiet. Bids already sent are skipped and get no
            // record. A bid is listed only after its ::UpdateBid returned.
            for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
                ShowProgress(1, 0, kProcessing);
                SetProgramState(StateSendToXbq);
                RunQuiet([&] {
                    if (dataSet.fieldByName(u"bidsendtoxbq").asBoolean())
                        return;
                    const int bidId = int(dataSet.fieldByName(u"bidid").asInteger());
                    const int supplyId = int(dataSet.fieldByName(u"bidsupplyid").asInteger());
                    ::UpdateBid(dataSet, {.Sent = true});
                    sent.append({bidId, supplyId});
                });
            }
        }
        // On a refusal nothing is logged. On success each listed bid gets its own record with its
        // lot.
        if (!dmXBQClient->ApplyUpdates(&dataSet)) {
            ShowProgress(1, 1, kProcessing);
            // The list is read again below and the remembered bid focused.
            if (dmXBQClient->LastApplyChangedMeanwhile())
                ShowWarningMessage(QString(Rules::BidChangedMeanwhile), false);
            else
                ShowRefusal(kRegisterFailed, dmXBQClient->LastApplyRefusal());
        } else {
            for (const auto &[bidId, supplyId] : std::as_const(sent))
                writeBidLog(2, supplyId,
                            QStringLiteral("bieding definitief: Nr=%1 Xbq=True").arg(bidId));
        }
        // The bid percentage totals and the bids are both refreshed, each only while its dataset
        // is active.
        RunQuiet([&] {
            Db::ClientDataSet &totals = dmXBQClient->tblBiedPercentage();
            if (totals.isActive())
                totals.refresh();
            if (dataSet.isActive())
                dataSet.refresh();
        });
    } catch (...) {
        LogCurrentFailure(QStringLiteral("TfrmViewBids.acAllesDefinitiefExecute"));
    }
    // Returns to the remembered bid only when its bookmark is still valid after the refresh.
    RunQuiet([&] {
        if (place != 0 && dataSet.bookmarkValid(place))
            dataSet.gotoBookmark(place);
    });
    if (walking)
        dataSet.enableControls();
    // Runs after a failure too: the state goes back to Normal, the command is enabled again and
    // Busy is cleared.
    SetProgramState(StateNormal);
    acAllesDefinitief->setEnabled(true);
    ShowProgress(1, 1, kProcessing);
    Busy = false;
}

// Deletes the focused bid only while it is unsent and after the user confirms with the lot number,
// for example "Bod op partij 4711 verwijderen?".
void TfrmViewBids::acVerwijderExecute()
{
    Db::ClientDataSet &dataSet = bids();
    if (!hasFocusedBid())
        return;
    if (dataSet.fieldByName(u"bidsendtoxbq").asBoolean()) {
        ShowWarningMessage(QString(Rules::AlreadySent), false);
        return;
    }
    const int supplyId = int(dataSet.fieldByName(u"bidsupplyid").asInteger());
    if (!ShowWarningMessage(QStringLiteral("Bod op partij %1 verwijderen?").arg(supplyId), true))
        return;
    // Read before deleteRecord, because the id is still needed for the record and for finding the
    // bid again after a refusal.
    const int bidId = int(dataSet.fieldByName(u"bidid").asInteger());
    try {
        dataSet.deleteRecord(); // what was typed into the bid goes with it
        if (!dmXBQClient->ApplyUpdates(&dataSet))
            throw std::runtime_error("apply refused");
        writeBidLog(3, supplyId, QStringLiteral("bieding verwijderd: Nr=%1").arg(bidId));
        // With the last bid gone, the window's controls are disabled.
        if (dataSet.isEmpty())
            DisableAll();
    } catch (...) {
        // The refused deletion brought the bid back: the user stays on it.
        RunQuiet([&] { LocateKey(&dataSet, QStringLiteral("bidid"), bidId); });
        ShowApplyFailure(kDeleteFailed);
    }
}

// The preview runs inside RunQuiet. Printing and export are instead logged under the names
// addCommands gives their commands.
void TfrmViewBids::acAfdrukvoorbeeldExecute()
{
    RunQuiet(
        [this] { PrintReport::preview(cxGridBids->snapshot(), dxComponentPrinter1Link1, this); });
}

void TfrmViewBids::acAfdrukkenExecute()
{
    PrintReport::printWithDialog(cxGridBids->snapshot(), dxComponentPrinter1Link1, this);
}

void TfrmViewBids::acExcelExecute()
{
    // As every export of the program: an existing file is overwritten only when confirmed.
    SaveGridAsXls(svDialog, cxGridBids->snapshot());
}

// The caption names the lot, for example "PARTIJ 4711" for lot 4711.
void TfrmViewBids::ShowSupplyPhotos(int SupplyID)
{
    ShowSupplyPhotoOverview(QStringLiteral("TfrmViewBids.ShowSupplyPhotos"), SupplyID,
                            QStringLiteral("PARTIJ %1").arg(SupplyID));
}

// Uses splid of the current row, the lot in the PARTIJ column. It does nothing while the dataset
// is closed.
void TfrmViewBids::FOTOS1Click()
{
    if (DataSetActive(&bids()))
        ShowSupplyPhotos(int(bids().fieldByName(u"splid").asInteger()));
}
