/*
 * Lets the user tie the focused bid to another lot as an either-or bid, untie it, and filter the
 * bids overview down to one lot and its either-or group. A tie is stored by a stored procedure
 * that gets the bid id and a supply id, and untying sends zero as the supply id. The filter lot
 * lives in IfIfFilterLot and is applied by ApplyIfIfFilter, which also shows or hides the filter
 * panel.
 */
#include "bidding/unViewBids.h"

#include "common/unInputBox.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unBids.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/net/errors.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/panel.h"

#include <QAction>

// Either-or bids and the either-or filter of the bids overview.

namespace {

// The text as a whole number; nothing when it is not one.
std::optional<int> wholeNumber(const QString &text)
{
    bool number = false;
    // Surrounding spaces are ignored, so " 12 " gives 12, while "12a" or an empty text gives
    // nothing.
    const int value = text.trimmed().toInt(&number);
    return number ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void TfrmViewBids::acIfIfExecute()
{
    if (!hasFocusedBid())
        return;
    QString text;
    if (!OpenInputBox(QStringLiteral("OF-OF TEN OPZICHTE VAN WELKE PARTIJ?"),
                      QStringLiteral("PARTIJ NR"), text))
        return;
    // Text that is not a number becomes -1, so it gets the same warning as zero or a negative lot.
    const int lot = wholeNumber(text).value_or(-1);
    if (lot <= 0) {
        ShowWarningMessage(QStringLiteral("GEEN GELDIG PARTIJ NR INGEGEVEN!"), false);
        return;
    }
    QString refusal;
    // The server's message is shown only when a server error was caught. The list is reloaded
    // whether or not the update worked.
    if (!UpdateIfIfForBid(int(bids().fieldByName(u"bidid").asInteger()), lot, &refusal))
        ShowRefusal(QStringLiteral("FOUT BIJ AANMAKEN OF-OF BOD!"), refusal);
    RefreshBids();
}

void TfrmViewBids::OFOFBODVERWIJDEREN1Click()
{
    if (!hasFocusedBid())
        return;
    // Supply id 0 is what this menu item sends to undo the tie. The result is not checked.
    UpdateIfIfForBid(int(bids().fieldByName(u"bidid").asInteger()), 0);
    RefreshBids();
}

void TfrmViewBids::popRefreshPopup()
{
    // Undoing is offered only for a focused bid whose either-or group is a positive lot.
    OFOFBODVERWIJDEREN1->setEnabled(hasFocusedBid() &&
                                    bids().fieldByName(u"bidififGroup").asInteger() > 0);
}

bool TfrmViewBids::UpdateIfIfForBid(int BidID, int SupplyID, QString *Refusal)
{
    return RunLogged(QStringLiteral("TfrmViewBids.UpdateIfIfForBid"), [&] {
        Db::ClientDataSet &link = dmBids->spUpdateBidIfIfSupply();
        // The procedure is closed before its parameters are set, so each call runs with only this
        // bid's values.
        link.close();
        link.params().paramByName(u"@SupplyID").setInteger(SupplyID);
        link.params().paramByName(u"@BidID").setInteger(BidID);
        try {
            link.execute();
        } catch (const Net::ServerError &e) {
            if (Refusal)
                *Refusal = e.message();
            // The error is rethrown after the message is copied out, so RunLogged still sees that
            // the call failed.
            throw;
        }
    });
}

void TfrmViewBids::acIfIfFilterExecute()
{
    // The box starts out holding the focused bid's lot number, when there is a bid to take it
    // from.
    QString text = DataSetActive(&bids()) ? bids().fieldByName(u"splid").asString() : QString();
    if (!OpenInputBox(QStringLiteral("Geef Of-Of partij nr"), QStringLiteral("Partij Nr"), text))
        return;
    const std::optional<int> lot = wholeNumber(text);
    if (lot && *lot > 0)
        SetIfIfFilter(*lot);
    else
        ShowWarningMessage(QStringLiteral("ONGELDIG PARTIJ NR INGEGEVEN!"), false);
}

void TfrmViewBids::SetIfIfFilter(int Lot)
{
    IfIfFilterLot = Lot;
    ApplyIfIfFilter();
}

void TfrmViewBids::ApplyIfIfFilter()
{
    Db::ClientDataSet &dataSet = bids();
    dataSet.disableControls();
    RunQuiet([&] {
        // The old filter is turned off first. A value of 0 or less, such as the -1 set by closing
        // the panel, then leaves every bid visible.
        dataSet.setFiltered(false);
        if (IfIfFilterLot > 0) {
            dataSet.setFilter(
                QStringLiteral("(SPLID =%1) OR (BIDIFIFGROUP =%1)").arg(IfIfFilterLot));
            dataSet.setFiltered(true);
        }
        pnlIfIfFilter->setCaption(QStringLiteral("OF-OF Filter - Partij %1").arg(IfIfFilterLot));
        pnlIfIfFilter->setVisible(dataSet.isFiltered());
    });
    dataSet.enableControls();
}

void TfrmViewBids::imCloseClick()
{
    // -1 turns the filter off and hides its panel.
    SetIfIfFilter(-1);
}
