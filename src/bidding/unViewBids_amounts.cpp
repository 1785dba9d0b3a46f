#include "bidding/unViewBids.h"

#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "lots/bidraise.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/datanumberedit.h"

#include <cmath>

// The bids overview's units and total boxes, which follow the wanted amount and the price and
// are never written back into the bid.

namespace {

// The units of the wanted amount: whole boxes times the box content (no partial last box).
double units(const DataNumberEdit *wanted)
{
    return std::round(wanted->value()) *
           double(dmXBQClient->tblBidsFilteredKoper().fieldByName(u"splboxcontent").asInteger());
}

} // namespace

void TfrmViewBids::rzGewenstAantalChange()
{
    if (ProgramState != StateNormal)
        return;
    RunLogged(QStringLiteral("TfrmViewBids.rzGewenstAantalChange"), [this] {
        if (!DataSetActive(&bids()))
            return;
        edInoudFust->setText(QString::number(qint64(units(rzGewenstAantal))));
        BerekenTotaalPrijs();
    });
}

void TfrmViewBids::dbPriceChange()
{
    if (ProgramState != StateNormal)
        return;
    RunQuiet([this] { BerekenTotaalPrijs(); });
}

void TfrmViewBids::BerekenTotaalPrijs()
{
    if (ProgramState != StateNormal)
        return;
    RunLogged(QStringLiteral("TfrmViewBids.BerekenTotaalPrijs"), [this] {
        edTotalBedrag->setText(FormatFixed52(units(rzGewenstAantal) / 1000.0 * dbPrice->value()));
    });
}

void TfrmViewBids::rzGewenstAantalExit()
{
    const double bound = rzGewenstAantal->value();
    rzMinimumAantal->setMaximum(bound);
    if (std::round(rzMinimumAantal->value()) > bound)
        rzMinimumAantal->setValue(bound);
}
