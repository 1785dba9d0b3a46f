#include "bidding/unViewBids.h"

#include "common/unInputBoxFloat.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unBids.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "lots/bidraise.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/focusreturn.h"
#include "rules/ruletexts.h"

#include <QMenu>
#include <QToolButton>
#include <QTreeView>

// The bids overview's price raises and prices of the user's own.

void TfrmViewBids::acVerhoogExecute()
{
    RebuildPopup();
    {
        const FocusReturn focusReturn;
        pmVerhoog->exec(rbVerhoog->mapToGlobal(QPoint(0, rbVerhoog->height())));
    }
    // The menu works on the list's bid, also when opened from the price box or the F4 button:
    // afterwards the keys go on in the list, so that Up and Down move to the next bid.
    QWidget *list = cxGridBids->view();
    if (list->isVisible() && list->isEnabled()) {
        list->activateWindow();
        list->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmViewBids::RebuildPopup()
{
    RunLogged(QStringLiteral("TfrmViewBids.RebuildPopup"), [this] {
        const std::optional<std::int64_t> cents =
            PriceCents(bids().fieldByName(u"bidprice").asFloat());
        if (!cents)
            return;
        for (QAction *item : std::as_const(RaiseItems))
            item->setText(RaiseCaption(item->data().toInt(), *cents));
    });
}

void TfrmViewBids::N51Click(int Tag)
{
    RunLogged(QStringLiteral("TfrmViewBids.N51Click"), [this, Tag] {
        SetBusy(true);
        VerhoogBod(Tag);
        SetBusy(false);
    });
}

void TfrmViewBids::WIJZIGBIEDPRIJS1Click()
{
    RunQuiet([this] { VerhoogBod(0); });
}

void TfrmViewBids::VerhoogBod(int Percent)
{
    RunLogged(QStringLiteral("TfrmViewBids.VerhoogBod"), [this, Percent] {
        Db::ClientDataSet &dataSet = bids();
        if (!hasFocusedBid())
            return;
        bool sent = true;
        RunQuiet([&] { sent = dataSet.fieldByName(u"bidsendtoxbq").asBoolean(); });
        const double price = dataSet.fieldByName(u"bidprice").asFloat();
        const std::optional<std::int64_t> cents = PriceCents(price);
        if (dataSet.fieldByName(u"splauction").asBoolean() &&
            dataSet.fieldByName(u"splsaleprice").asFloat() > 0) {
            ShowWarningMessage(QString(Rules::NoPriceChangeWithSalePrice), false);
            return;
        }
        if (!cents)
            return;
        const int bidId = int(dataSet.fieldByName(u"bidid").asInteger());
        if (Percent > 0) {
            const double raised = double(RaisedCents(*cents, Percent)) / 100.0;
            if (sent) {
                UpdateBid(bidId, raised);
                dataSet.refresh();
                Db::ClientDataSet &lots = dmXBQClient->tblSupplyFilteredKoper();
                if (lots.isActive())
                    lots.refresh();
            } else {
                // No server-log record for a raise of an unsent bid, and no reload.
                ::UpdateBid(dataSet, {.Price = raised});
                if (!dmXBQClient->ApplyUpdates(&dataSet))
                    ShowApplyFailure(QStringLiteral("Probleem bij het registreren van uw bieding"));
            }
            return;
        }
        // A definitive bid is never lowered; no bid goes below 1.00.
        const double minimum = std::max(sent ? price : 1.0, 1.0);
        double entered = price;
        // The price is decided on the bid as shown: a change by another session while the box is
        // open waits, and the save is refused as changed meanwhile.
        const bool begun = !dataSet.isModified();
        if (begun)
            dataSet.editAsRead();
        if (!OpenInputBoxFloat(QStringLiteral("NIEUWE BIED PRIJS"), QStringLiteral("Nieuwe prijs"),
                               true, false, minimum, 0, entered)) {
            if (begun) {
                dataSet.cancel();
                if (!sent)
                    dataSet.edit(); // the focused unsent bid stays open for typing
            }
            return;
        }
        UpdateBid(bidId, entered);
        dataSet.refresh();
    });
}

bool TfrmViewBids::UpdateBid(int BidID, double NewPrice)
{
    Db::ClientDataSet &dataSet = bids();
    bool stored = false;
    cxGridBids->beginUpdate();
    const Db::Bookmark place = dataSet.isActive() ? dataSet.bookmark() : 0;
    dataSet.disableControls();
    RunLogged(QStringLiteral("TfrmViewBids.UpdateBid"), [&] {
        if (!dataSet.locate(QStringLiteral("bidid"), {BidID}))
            return;
        const int supplyId = int(dataSet.fieldByName(u"bidsupplyid").asInteger());
        // Captured before the apply: the record names the bid as it was sent.
        const bool sent = dataSet.fieldByName(u"bidsendtoxbq").asBoolean();
        ::UpdateBid(dataSet, {.Price = NewPrice});
        stored = dmXBQClient->ApplyUpdates(&dataSet);
        if (!stored) {
            ShowApplyFailure(QStringLiteral("Probleem bij het registreren van uw bieding"));
            return;
        }
        writeBidLog(2, supplyId,
                    QStringLiteral("bieding gewijzigd: Nr=%1 Nieuwe Prijs = %2 Xbq=%3")
                        .arg(BidID)
                        .arg(FloatToGeneralText(NewPrice))
                        .arg(sent ? QStringLiteral("True") : QStringLiteral("False")));
    });
    RunQuiet([&] {
        if (place != 0 && dataSet.bookmarkValid(place))
            dataSet.gotoBookmark(place);
    });
    dataSet.enableControls();
    cxGridBids->endUpdate();
    return stored;
}
