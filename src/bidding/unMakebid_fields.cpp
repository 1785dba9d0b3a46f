/*
 * Keeps the bid panel's computed texts in step with the entry fields and the current row of
 * lots(). The wanted amount gives the units and, with the price per 1000, the total. Other
 * handlers fill the price button, the delivery address, the block's bid percentage, the lot's bid
 * information and quality text, and open the bids overview or the last prices.
 * UpdateBiedPercentage caches by block key and UpdateBidInfoLabels by lot ID; a Force of true, as
 * the check-box handlers pass, bypasses that cache.
 */
#include "bidding/unMakebid.h"

#include "bidding/unLastPricePerCultivarSize.h"
#include "bidding/unViewBids.h"
#include "common/mainwindowlink.h"
#include "common/unInputBoxFloat.h"
#include "data/runlogged.h"
#include "data/unBids.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridnumberformat.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The entry fields with their units and total, Ctrl+R, the price button, the delivery address and
// the information panels: bid percentage, bid information, quality descriptions, the legend's check
// box, the bids overview and the last prices.

namespace {

const QString UnitsCaption = QStringLiteral("FUST INHOUD x FUSTEN = ");
constexpr int kAboveAnyLot = 9999; // what a wanted amount that is no whole number counts as

qint64 unitsOf(const LotValues &lot, qint64 wanted)
{
    return BidUnits(wanted, qint64(lot.number(u"splboxes")), qint64(lot.number(u"splboxcontent")),
                    qint64(lot.number(u"splRest")));
}

} // namespace

void TfrmMakeBid::edGewenstAantalChange()
{
    lblAmountError->hide();
    const QString text = edGewenstAantal->text();
    // A text that is no whole number, empty included, counts as 9999 and so takes the branch
    // below. For a lot of 40 boxes, "abc" shows the error while an empty field only clears the
    // totals.
    const std::optional<int> whole = ReadWholeNumber(text);
    const int wanted = whole.value_or(kAboveAnyLot);
    const LotValues lot(lots());
    if (wanted > lot.number(u"splboxes")) {
        if (!text.trimmed().isEmpty())
            lblAmountError->show();
        lblAantalEenheden->clear();
        lblTotaalPrijs->clear();
        return;
    }
    // value_or(1) only matters for a lot with 9999 boxes or more, where an unreadable amount
    // passes the check above.
    lblAantalEenheden->setText(UnitsCaption + QString::number(unitsOf(lot, whole.value_or(1))));
    CalcTotalPrice();
    const int minimum = ReadWholeNumber(edMinimumGewenst->text()).value_or(0);
    // The minimum may not exceed the wanted amount: with wanted 5 and minimum 8 the minimum
    // becomes "5". A zero or empty value on either side leaves it alone.
    if (wanted > 0 && minimum > 0 && minimum > wanted)
        edMinimumGewenst->setText(text);
}

void TfrmMakeBid::edGewenstAantalExit()
{
    RunQuiet([this] {
        // Leaving the wanted field with an empty or zero minimum sets the minimum to 1.
        if (ReadWholeNumber(edMinimumGewenst->text()).value_or(0) == 0)
            edMinimumGewenst->setText(QStringLiteral("1"));
    });
}

void TfrmMakeBid::edPrijsChange()
{
    CalcTotalPrice();
}

void TfrmMakeBid::CalcTotalPrice()
{
    double total = 0;
    RunQuiet([&] {
        const qint64 units =
            unitsOf(LotValues(lots()), ReadWholeNumber(edGewenstAantal->text()).value_or(0));
        // The price is per 1000 units: a price of 250 on 400 units gives a total of 100.
        total = ReadFloat(edPrijs->text()).value_or(0) * double(units) / 1000.0;
    });
    lblTotaalPrijs->setText(TotalPriceText(total));
}

void TfrmMakeBid::acRestAantalExecute()
{
    // Acts only on the field with the focus: the wanted amount gets all the lot's boxes, the
    // minimum gets 1, and with neither focused nothing changes.
    if (edGewenstAantal->hasFocus()) {
        edGewenstAantal->setText(LotValues(lots()).text(u"splboxes"));
        edGewenstAantal->selectAll();
    } else if (edMinimumGewenst->hasFocus()) {
        edMinimumGewenst->setText(QStringLiteral("1"));
        edMinimumGewenst->selectAll();
    }
}

void TfrmMakeBid::UpdatePriceButton()
{
    RunQuiet([this] {
        if (!lotsActive()) {
            btnPrice->hide();
            return;
        }
        const LotValues lot(lots());
        const double salePrice = lot.number(u"splsaleprice");
        // Formatted with two decimals; btnPriceClick copies exactly this text into edPrijs.
        btnPrice->setText(gridFormatNumber(QStringLiteral("0.00;-0.00"), salePrice));
        btnPrice->setVisible(salePrice > 0 && lot.flag(u"splauction"));
    });
}

void TfrmMakeBid::btnPriceClick()
{
    edPrijs->setText(btnPrice->text());
}

void TfrmMakeBid::FillDeliveryAddress()
{
    RunQuiet([this] {
        TdmXBQClient &dm = *dmXBQClient;
        const TSession &session = dmXBQClient->Session();
        Db::ClientDataSet *source = nullptr;
        // The end buyer's row is used only when its user ID is found in SpOverviewSubNrsByUserID.
        if (session.EndBuyerChosen()) {
            Db::ClientDataSet &endBuyers = dm.SpOverviewSubNrsByUserID();
            if (LocateKey(&endBuyers, QStringLiteral("snrenduserid"),
                          session.SelectedEndBuyer().UserID()))
                source = &endBuyers;
        }
        // Never another end buyer's address: without his row the user's own record serves.
        if (!source) {
            Db::ClientDataSet &own = dm.asdGebruikerInfo();
            // Reopened when closed or when it holds another user's record.
            if (!DataSetActive(&own) || own.fieldByName(u"usrid").asInteger() != loggedInUserID())
                dm.OpenUserInfo(loggedInUserID());
            if (DataSetActive(&own))
                source = &own;
        }
        // LotValues needs a dataset even when nothing was found; found then blanks all four fields
        // instead of reading it.
        const LotValues row(*(source ? source : &dm.asdGebruikerInfo()));
        const bool found = source != nullptr;
        rzeAdres->setText(found ? row.text(u"usrdeliveryaddress") : QString());
        rzePostcode->setText(found ? row.text(u"usrdeliverypostcode") : QString());
        rzePlaats->setText(found ? row.text(u"usrdeliverylocation") : QString());
        rzeTelNr->setText(found ? row.text(u"usrdeliverytelnumber") : QString());
    });
}

void TfrmMakeBid::UpdateBiedPercentage(bool Force)
{
    if (!cbBiedPercentage->isChecked()) {
        rzlBiedPercentage->setText(QStringLiteral("--- %"));
        return;
    }
    const bool ran = RunQuiet([&] {
        const BlockKey key = BlockKey::ofCurrentRow(lots());
        // A new block clears the shown flag, so its percentage is fetched again.
        if (!(key == m_percentageBlockKey)) {
            m_percentageBlockKey = key;
            m_percentageShown = false;
        }
        if (!Force && m_percentageShown)
            return;
        int supply = 0, bids = 0, percentage = 0, original = 0;
        double average = 0, lastAverage = 0, highest = 0, lowest = 0;
        // The flag takes the lookup's result, so a failed lookup is tried again on the next call
        // even without Force.
        m_percentageShown = dmXBQClient->GetBiedPercentage(
            key.sex, key.division, key.cultivar, key.condition, key.size, supply, bids, percentage,
            original, average, lastAverage, highest, lowest);
        rzlBiedPercentage->setText(m_percentageShown
                                       ? QString::number(percentage) + QStringLiteral(" %")
                                       : QStringLiteral("0 %"));
    });
    // Clears the label when RunQuiet reports that the work did not run through.
    if (!ran)
        rzlBiedPercentage->clear();
}

void TfrmMakeBid::cbBiedPercentageClick()
{
    UpdateBiedPercentage(true);
}

void TfrmMakeBid::UpdateBidInfoLabels(bool Force)
{
    if (!cbGevraagd->isChecked()) {
        lblBidAmount->setText(QStringLiteral("-"));
        lblBidPrice->setText(QStringLiteral("-"));
        return;
    }
    if (!lotsActive()) {
        lblBidAmount->setText(QStringLiteral("0"));
        lblBidPrice->setText(QStringLiteral("0"));
        return;
    }
    if (Force)
        m_bidInfoSupplyID = -1;
    const int lot = focusedLotID();
    if (lot == m_bidInfoSupplyID || !dmBids)
        return;
    // The lot is recorded before the query, so a failing query is not repeated until the lot
    // changes or Force is passed.
    m_bidInfoSupplyID = lot;
    // A failure leaves the labels as they were.
    RunQuiet([&] {
        Db::ClientDataSet &info = dmBids->spGetBidInfoPerSupply();
        info.close();
        info.params().paramByName(u"@SupplyID").setInteger(lot);
        info.params().paramByName(u"@UserID").setInteger(loggedInUserID());
        info.open();
        const LotValues row(info);
        const QString asked = row.text(u"GEBODEN").trimmed();
        // An empty GEBODEN shows "0" for both the amount and the average price.
        lblBidAmount->setText(asked.isEmpty() ? QStringLiteral("0") : asked);
        lblBidPrice->setText(asked.isEmpty()
                                 ? QStringLiteral("0")
                                 : gridFormatNumber(QStringLiteral("0.00"), row.number(u"PRIJS")));
        info.close();
    });
}

void TfrmMakeBid::cbGevraagdClick()
{
    UpdateBidInfoLabels(true);
}

void TfrmMakeBid::ShowQualityDescription()
{
    RunQuiet([this] {
        memKwl->setPlainText(
            cbKWL->isChecked() ? FormatQualityText(LotValues(lots()).text(u"splquality")).trimmed()
                               : QString());
    });
}

void TfrmMakeBid::cbKWLClick()
{
    memKwl->setEnabled(cbKWL->isChecked());
    ShowQualityDescription();
}

void TfrmMakeBid::cbBidINfoClick()
{
    LoadOwnBidAmounts();
}

void TfrmMakeBid::acBiedingenOverzichtExecute()
{
    // Hints stay suppressed while the overview is open and the grid reloads.
    m_hintsSuppressed = true;
    RunQuiet([this] {
        OpenViewBids(-1);
        // Taken before the refresh, so the same lot can be found again afterwards; with no lot the
        // cursor stays wherever the refresh left it.
        const int lot = focusedLotID();
        RefreshDataSet(&lots()); // the block filter stays in force
        if (lot >= 0)
            LocateKey(&lots(), QStringLiteral("splid"), lot);
        reattachGrid();
        UpdateBidInfoLabels(true);
        UpdateBiedPercentage(true);
        LoadOwnBidAmounts();
    });
    m_hintsSuppressed = false;
    RunQuiet([this] {
        // The bids overview took the status listener while it was open.
        ShowStatusInCaption();
        raise();
        activateWindow();
    });
}

void TfrmMakeBid::acLastPriceExecute()
{
    const LotValues lot(lots());
    const std::optional<int> cultivar = ReadWholeNumber(lot.text(u"splcultivar"));
    const std::optional<int> size = ReadWholeNumber(lot.text(u"splsize"));
    // The last prices open only when both the cultivar and the size read as whole numbers.
    if (cultivar && size)
        ShowLastPricePerCultivarSize(*cultivar, *size);
}
