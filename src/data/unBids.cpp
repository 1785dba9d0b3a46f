/*
 * Holds the bid procedures' small data module and the two routines that write bids into the main
 * data module's bid dataset. The module creates its procedure datasets as its own children and
 * only then links them, because setLink reaches only existing children. PlaceBid applies any
 * leftover change, then appends, fills and posts one row and applies it. UpdateBid only posts an
 * edit and leaves applying to the caller.
 */
#include "data/unBids.h"

#include "data/proceduredatasets.h"
#include "data/runlogged.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/rtl/datetime.h"

TdmBids *dmBids = nullptr;

TdmBids::TdmBids(TdmXBQClient &dataModule, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmBids"));
    m_spUpdateBidIfIfSupply = ProcedureDataSets::procedure(
        this, QStringLiteral("spUpdateBidIfIfSupply"), QStringLiteral("spUpdateBidIfIfSupply"),
        "@SupplyID:i @BidID:i", "");
    m_spGetBidInfoPerSupply = ProcedureDataSets::procedure(
        this, QStringLiteral("spGetBidInfoPerSupply"), QStringLiteral("spGetBidInfoPerSupply"),
        "@SupplyID:i @UserID:i", "GEBODEN:i PRIJS:f");
    ProcedureDataSets::setLink(this, dataModule.ProcedureLink());
}

bool PlaceBid(TdmXBQClient &DataModule, const BidRow &Row)
{
    Db::ClientDataSet &bids = DataModule.tblBidsFilteredKoper();
    // The apply sends every pending change; a change left from elsewhere goes first, on its own, so
    // that its refusal cannot take the new bid with it.
    if (bids.hasPendingUpdates() || bids.state() != Db::DataSetState::Browse)
        DataModule.ApplyUpdates(&bids);
    try {
        bids.append();
        bids.fieldByName(u"bidsupplyid").setInteger(Row.SupplyID);
        bids.fieldByName(u"bidproducerid").setInteger(Row.ProducerID);
        bids.fieldByName(u"biduserid").setInteger(Row.BuyerID);
        bids.fieldByName(u"bidamount").setInteger(Row.Amount);
        bids.fieldByName(u"bidprice").setFloat(Row.Price);
        bids.fieldByName(u"bidifif").setBoolean(Row.IfIf);
        bids.fieldByName(u"bidminamount").setInteger(Row.MinAmount);
        bids.fieldByName(u"biddeliveryaddress").setString(Row.Address);
        bids.fieldByName(u"biddeliverypostcode").setString(Row.Postcode);
        bids.fieldByName(u"biddeliverycity").setString(Row.City);
        bids.fieldByName(u"biddeliverytelnumber").setString(Row.TelNumber);
        // A new bid always starts not preferred, not sent, active and with no rest; none of these
        // values is taken from Row.
        bids.fieldByName(u"bidprefered").setBoolean(false);
        bids.fieldByName(u"bidsendtoxbq").setBoolean(false);
        bids.fieldByName(u"bidcommissionair").setInteger(Row.CommissionairID);
        bids.fieldByName(u"bidactive").setInteger(1);
        bids.fieldByName(u"bidDateTime").setDateTime(Rtl::DateTime::now());
        bids.fieldByName(u"bidRest").setInteger(0);
        bids.post();
    } catch (...) {
        // The failure is logged under the bid form's insert name. An appended row still in Insert
        // state is then cancelled, and a failure of the cancel itself is swallowed.
        LogCurrentFailure(QStringLiteral("TfrmMakeBid.InsertBid"));
        RunQuiet([&] {
            if (bids.state() == Db::DataSetState::Insert)
                bids.cancel();
        });
        return false;
    }
    // A refusal cancels the row, so no half-placed bid stays behind.
    return DataModule.ApplyUpdates(&bids);
}

void UpdateBid(Db::ClientDataSet &Bids, const BidChange &Change)
{
    // Fields absent from Change are not touched, so an empty Change still edits and posts the row
    // unchanged.
    Bids.edit();
    if (Change.Price)
        Bids.fieldByName(u"bidprice").setFloat(*Change.Price);
    if (Change.Sent)
        Bids.fieldByName(u"bidsendtoxbq").setBoolean(*Change.Sent);
    Bids.post();
}
