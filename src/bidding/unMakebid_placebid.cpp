/*
 * acPlaatsBodExecute turns grid hints off around placeBid. placeBid reads the price, the amount
 * and the minimum once, stops at the first failing check with a warning and mostly the offending
 * field focused, and only then builds a BidRow for InsertBid. InsertBid holds the lot grid, finds
 * the lot by splid, asks before a second bid on the same lot, calls PlaceBid, clears the fields
 * and returns the cursor to its earlier bookmark. Whatever InsertBid met, placeBid then refreshes
 * the percentage and info labels, restores a temporary end buyer and reloads the own amounts.
 */
#include "bidding/unMakebid.h"

#include "common/unInputBoxFloat.h"
#include "common/unWarningMessage.h"
#include "data/buyerlimit.h"
#include "data/runlogged.h"
#include "data/unBids.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/datafieldedit.h"
#include "platform/ui/datagrid.h"
#include "rules/ruletexts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

// F1: the checks of a bid in their order, each ending the command with its message, and the bid row
// appended, posted and applied.

namespace {

// A disabled or hidden field never takes the focus, and the warning stands alone then.
void focusAndSelect(QLineEdit *edit)
{
    if (edit->isEnabled() && edit->isVisible()) {
        edit->setFocus();
        edit->selectAll();
    }
}

// Keeps a dataset's controls frozen and the grid's painting held for a scope.
class FrozenLots
{
public:
    // Released in reverse order by the destructor: controls first, then the grid's update.
    FrozenLots(Db::ClientDataSet &lots, DataGrid *grid)
        : m_lots(lots)
        , m_grid(grid)
    {
        m_grid->beginUpdate();
        m_lots.disableControls();
    }
    ~FrozenLots()
    {
        m_lots.enableControls();
        m_grid->endUpdate();
    }
    // Not copyable, so each hold taken here has exactly one release.
    FrozenLots(const FrozenLots &) = delete;
    FrozenLots &operator=(const FrozenLots &) = delete;

private:
    Db::ClientDataSet &m_lots;
    DataGrid *m_grid;
};

} // namespace

void TfrmMakeBid::acPlaatsBodExecute()
{
    // Hints come back only after RunLogged has returned.
    m_hintsSuppressed = true;
    RunLogged(QStringLiteral("TfrmMakeBid.acPlaatsBodExecute Exception"), [this] { placeBid(); });
    m_hintsSuppressed = false;
}

void TfrmMakeBid::placeBid()
{
    // The minimum's own rule first, so that the checks see what will be stored.
    if (edGewenstAantal->hasFocus())
        edGewenstAantalExit();
    const LotValues lot(lots());
    const bool auction = lot.flag(u"splauction");

    // An auction lot needs server mode 1; otherwise the bid stops and the own amounts are
    // reloaded. A non-auction lot passes in any mode.
    if (dmXBQClient->GetServerMode() != 1 && auction) {
        ShowWarningMessage(QString(Rules::PhaseNotActive), false);
        LoadOwnBidAmounts();
        return;
    }
    const double price = ReadFloat(edPrijs->text()).value_or(0);
    // While the price button shows, an auction bid must match its text: 12.50 against "12.50"
    // passes, 12.00 stops.
    if (!btnPrice->isHidden() && auction && price != ReadFloat(btnPrice->text()).value_or(0)) {
        ShowWarningMessage(QString(Rules::PriceMustEqualSalePrice), false);
        focusAndSelect(edPrijs);
        return;
    }
    // One reading of each amount serves the checks and the stored bid.
    const int wanted = ReadWholeNumber(edGewenstAantal->text()).value_or(0);
    // Unreadable text counts as 0 and fails like any amount below 1.
    if (wanted < 1) {
        ShowWarningMessage(QString(Rules::InvalidAmount), false);
        focusAndSelect(edGewenstAantal);
        return;
    }
    std::optional<int> minimum = ReadWholeNumber(edMinimumGewenst->text());
    // Unlike the amount, an empty or unreadable minimum is refused, not read as 0.
    if (!minimum || *minimum < 0) {
        ShowWarningMessage(QString(Rules::InvalidMinimum), false);
        focusAndSelect(edMinimumGewenst);
        return;
    }
    // The server takes no minimum of 0: it gets what leaving the amount field would make of it.
    if (*minimum == 0) {
        edMinimumGewenst->setText(QStringLiteral("1"));
        minimum = 1;
    }
    // Wanted 5 with minimum 6 stops here; a minimum typed as 0 has become 1 and passes.
    if (*minimum > wanted) {
        ShowWarningMessage(QString(Rules::MinimumAboveWanted), false);
        focusAndSelect(edMinimumGewenst);
        return;
    }
    // The lot minimum only warns: confirming goes on with e.g. 3 against splminamount 5, at the
    // buyer's freight cost, and declining returns to the amount field.
    const double lotMinimum = lot.number(u"splminamount");
    if (lotMinimum > 0 && wanted < lotMinimum &&
        !ShowWarningMessage(
            QStringLiteral("HET GEVRAAGD AANTAL VOLDOET NIET AAN DE MININUM AFNAME VAN ") +
                edMinFustAantal->text() +
                QStringLiteral("\r\n\r\nBij afname onder het minimum aantal zijn de "
                               "vrachtkosten voor de koper!\r\n\r\nBent u zeker?"),
            true)) {
        focusAndSelect(edGewenstAantal);
        return;
    }
    if (btnPlaatsBod->isEnabled() && btnPlaatsBod->isVisible())
        btnPlaatsBod->setFocus();

    const TSession &session = dmXBQClient->Session();
    // A commissionair with a chosen end buyer is checked against that buyer, and a failed limit
    // lookup also stops the bid; an end buyer id of 0 or less checks nothing. Other users only
    // need BuyerLimitOK.
    if (session.IsCommissionair()) {
        const int endBuyer = session.SelectedEndBuyer().UserID();
        qint64 current = 0;
        qint64 allowed = 0;
        // The bid counts as the server counts it: its value added to what the buyer has.
        if (endBuyer > 0 && (!dmXBQClient->CheckBuyerLimit(endBuyer, current, allowed) ||
                             !BidFitsLimit(allowed, current, BidValue(lot, wanted, price)))) {
            ShowWarningMessage(QString(Rules::EndBuyerLimitExceeded), false);
            return;
        }
    } else if (!dmXBQClient->BuyerLimitOK()) {
        ShowWarningMessage(QString(Rules::OwnLimitExceeded), false);
        return;
    }
    // Only while the price is editable, so a Select lot with a locked price passes at any price.
    if (edPrijs->isEnabled() && price < 1.0) {
        ShowWarningMessage(QString(Rules::GeneralMinimumPrice), false);
        focusAndSelect(edPrijs);
        return;
    }
    const int buyer = buyerID();
    // Below the sale price on a direct, non-Select lot is only a notice; the bid still goes on.
    if (price < lot.number(u"splsaleprice") && !auction && !lot.flag(u"splIsSelect"))
        ShowWarningMessage(QStringLiteral("Uw bod is geldig tot de eerst komende match"), false);

    // The buyer and the logged-in user can differ; the latter is stored as commissionair.
    InsertBid({.SupplyID = int(lot.number(u"splid")),
               .ProducerID = int(lot.number(u"splproducerid")),
               .BuyerID = buyer,
               .CommissionairID = loggedInUserID(),
               .Amount = wanted,
               .Price = price,
               .MinAmount = *minimum,
               .Address = rzeAdres->text(),
               .Postcode = rzePostcode->text(),
               .City = rzePlaats->text(),
               .TelNumber = rzeTelNr->text()});

    UpdateBiedPercentage(true);
    UpdateBidInfoLabels(true);
    if (m_tempEndBuyerActive)
        RestoreOriginalBuyer();
    if (cxGridSupply->isVisible())
        cxGridSupply->view()->setFocus();
    LoadOwnBidAmounts();
}

void TfrmMakeBid::InsertBid(const BidRow &Bid)
{
    Db::ClientDataSet &bids = dmXBQClient->tblBidsFilteredKoper();
    // Decided before the lots are touched; an inactive bids dataset counts as no earlier bid.
    const bool existing = bids.isActive() && bids.findRow(QStringLiteral("bidsupplyid;biduserid"),
                                                          {Bid.SupplyID, Bid.BuyerID}) >= 0;
    Db::ClientDataSet &ds = lots();
    const FrozenLots frozen(ds, cxGridSupply);
    // Bookmark 0 means none; the cursor returns only to a bookmark that is still valid.
    const Db::Bookmark remembered = ds.isEmpty() ? 0 : ds.bookmark();
    RunQuiet([&] {
        // The search starts at the first row.
        if (!ds.isEmpty())
            ds.first();
        if (!LocateKey(&ds, QStringLiteral("splid"), Bid.SupplyID)) {
            ShowWarningMessage(QString(Rules::LotProblem), false);
            return;
        }
        if (existing && !ShowWarningMessage(QStringLiteral("Er is al een bod gemaakt op deze "
                                                           "aanvoer regel\r\nWilt u toch dit "
                                                           "nieuwe bod toevoegen?"),
                                            true))
            return;
        if (!PlaceBid(*dmXBQClient, Bid))
            ShowRefusal(QStringLiteral("Er is een fout opgetreden bij het plaatsen van uw bod"),
                        dmXBQClient->LastApplyRefusal());
        // The lots are read again by the bid's broadcast, which reaches every client of this user;
        // a refusal changed nothing to read.
        RunQuiet([&] {
            // Reached after a stored or a refused bid; a missing lot or a declined second bid
            // keeps what was typed.
            edGewenstAantal->setText(QStringLiteral("0"));
            edPrijs->setText(QStringLiteral("0.00"));
            focusAndSelect(edGewenstAantal);
        });
    });
    RunQuiet([&] {
        if (remembered != 0 && ds.bookmarkValid(remembered))
            ds.gotoBookmark(remembered);
    });
}
