#include "data/unBids.h"

#include "data/proceduredatasets.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"

TdmBids *dmBids = nullptr;

TdmBids::TdmBids(QObject *parent)
    : TdmBids(*dmXBQClient, parent)
{}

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

TdmBids::~TdmBids() = default;
