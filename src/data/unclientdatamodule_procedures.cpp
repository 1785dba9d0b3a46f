/*
 * Declares the data module's stored-procedure and query datasets and builds them all at once, on
 * the first request for any one of them. They become direct children of a single holder object,
 * which is bound to the socket link that ProcedureLink creates. Each public accessor finds its
 * dataset by object name in that holder. An accessor whose name has no matching dataset throws at
 * call time rather than at build time.
 */
#include "data/unclientdatamodule.h"

#include "data/proceduredatasets.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dataseterror.h"
#include "platform/db/socketlink.h"
#include "platform/net/clientsocket.h"

// The stored-procedure and query datasets of the data module.

namespace {

// Each call adds one dataset under owner, described by space-separated entries of the form
// name:type. In the parameter strings, a trailing "+" marks exactly the parameters that
// GetBiedPercentage and CheckBuyerLimit hand back as outputs.
void createProcedureDataSets(QObject *owner)
{
    using ProcedureDataSets::procedure;
    using ProcedureDataSets::query;

    // This call and the next two pass five arguments: the dataset name, the server procedure name,
    // which differs from it here (spGetBiedPercentage), the parameters and the fields. An empty
    // last string gives no field list.
    procedure(owner, "adsGetBiedPercentage", "spGetBiedPercentage",
              "@sex:s @division:s @cultivar:s @condition:s @size:s @totalboxessupply:i+ "
              "@totalboxesbids:i+ @percentage:f+ @blockavgprice:f+ @blocklastavgprice:f+ "
              "@maxbidprice:f+ @minbidprice:f+ @totalboxessupplyoriginal:i+",
              "");
    procedure(owner, "adsCheckBuyerLimiet", "spCheckBuyerLimit",
              "@buyerid:i @amountallowed:f+ @amountcurrent:f+", "");
    // query takes only the dataset name and its field list, with no procedure name or parameters.
    query(owner, "asdGebruikerInfo",
          "usrid:i usrloginname:s32 usrpassword:s8 usrname:s32 usrinitials:s20 usraddress:s32 "
          "usrhousenumber:s10 usrlocation:s32 usrpostcode:s10 usrcountry:s2 usrbtw:s32 "
          "usrtelnr:s32 usrfax:s32 usremail:s100 usrthrustworthid:i usrsaleprice:b usractive:b "
          "usrdaytotal:i usrdaylimit:i usrdeliveryaddress:s32 usrdeliverylocation:s32 "
          "usrdeliverypostcode:s10 usrdeliverytelnumber:s10 usrdeliverycountry:s2 "
          "usrorganisationaddress:s32 usrorganisationlocation:s32 usrshowbidpercentage:b "
          "usrshowaveragebidprice:b usrbuyernumbervisible:b usrcanaccept:b usrstatus:i "
          "usrmultilogin:b usraccounttype:i usrLevel:i usrIncasso:b usrBankAccountNr:s12 "
          "usrBankUserName:s40 usrBankCity:s30 usrExportDeclaration:b usrAgriDeclaration:b "
          "usrElecPost:s40 usrBackOffice:i");
    procedure(owner, "asdGemiddeldePeriodePrijs", "spAverageSalePriceBlockPeriode",
              "@startdatum:d @einddatum:d @mode:i @sex:s @condition:s @cultivar:s @division:s "
              "@size:s",
              "sphsex:s32 sphdivision:s32 sphcultivar:s32 sphcondition:s32 sphsize:s32 "
              "averageprice:f cnddescription:s70 cltdescription:s50 szedescription:s20 "
              "sexdescription:s20 dvsdescription:s20");
    // From here on each call passes three strings, with no separate server procedure name: dataset
    // name, parameters, fields. This one leaves both the parameters and the fields empty.
    procedure(owner, "SpOverviewActiveConditions", "", "");
    procedure(owner, "SpOverviewActiveQualities", "@UserID:i",
              "cndid:i cnddescription:s70 cndudb:i cndBackOffice:i cndConditionActive:b "
              "cndQualityActive:b cndActive:b cndAdditionalDescription:s70 cndVervallen:b "
              "UserCondition:i");
    procedure(owner, "spGetTransactionListBuyer", "@BuyerID:i @StartDate:d @EndDate:d",
              "DATUM:d PARTIJ:a CULTIVAR:s50 MAAT:s20 GEWAS:s22 CERTIFICAAT:s32 FUST:s20 "
              "INHOUD:i AANTAL:i REST:i TOTAAL:i PRIJS1000:f BEDRAG:f");
    procedure(owner, "SpOverviewSubNrsByUserID", "@UserID:i",
              "snrid:a snruserid:i snrsubid:i usrname:s32 usrinitials:s20 usraddress:s32 "
              "usrhousenumber:s10 usrlocation:s32 usrpostcode:s10 usrtelnr:s32 usractive:b "
              "snractive:i usrdeliveryaddress:s32 usrdeliverylocation:s32 "
              "usrdeliverypostcode:s10 usrdeliverytelnumber:s10 usrdeliverycountry:s2 "
              "snrenduserid:i");
    procedure(owner, "spGetCommissionairTotal", "@Commissionair:i @StartDate:d @EndDate:d",
              "KOPERNAAM:s32 CULTIVAR:s50 GEWAS:s20 MAAT:s20 AANTAL:i INHOUD:i PRIJS:f");
    procedure(owner, "spInsertLog",
              "@logtype:i @logactie:i @logpartij:i @loguserid:i @logusermutid:i "
              "@logomschrijving:s",
              "");
    procedure(owner, "spGetAllBaskets", "",
              "ID:a ID_Basket:a MANDJE:s32 ID_Condition:i KWALITEIT:s70 AKTIEF:b");
    procedure(owner, "spGetSupplyImages", "@SupplyID:i",
              "pftID:a pftSupplyID:i pftImage1:B pftImage2:B pftImage3:B");
    procedure(owner, "spGetVersionInfo", "", "vnfBuyer:s16 vnfSupplier:s16");
    procedure(owner, "spUpdateUserLogin", "@UserID:i", "");
    procedure(owner, "spGetLastPriceCultivarSize", "@CultivarID:i @SizeID:i", "");
    procedure(owner, "spGetUserBids", "@UserID:i",
              "bidid:a bidsupplyid:i bidproducerid:i biduserid:i bidamount:i bidprice:f "
              "bidifif:b bidminamount:i bidactive:i biddeliveryaddress:s32 "
              "biddeliverypostcode:s32 biddeliverycity:s32 biddeliverytelnumber:s32 "
              "bidprefered:b bidsendtoxbq:b bidreason:s80 bidcommissionair:i splglobalid:s32 "
              "splid:a splproducerid:i splboxes:i splboxcontent:i spltotalamount:i "
              "splboxesoriginal:i splcondition:s32 splcultivar:s32 splunit:s32 splemballage:s32 "
              "splsex:s32 spldivision:s32 splsize:s32 splquality:s64 splstatus:i "
              "spltransactionprice:f spllocationid:i splselldate:d spldeliverdate:d "
              "spldatelogistics:d splhall:i splhalllocation:s32 splcatalognumber:i "
              "splauction:b splremark:s50 splsaleprice:f splsendtoxbq:b splstartdate:d "
              "splminamount:i splexpect:b splBackOffice:i splOriginCountry:s2 "
              "splcertificaatnr:s32 sploogstjaar:i splLogistiekAantal:i Kweker:s64 "
              "Betrouwbaarheid:i conditionname:s70 cultivarname:s50 sexname:s22 "
              "locationname:s32 divisionname:s20 sizename:s20 unitname:s20 emballagename:s20 "
              "usrname:s64 TotalBoxesBlok:i TotalBoxesBids:i splBlind:b");
    procedure(owner, "spDeleteSupplyRequest", "@ID:i", "");
    procedure(owner, "spGetBidBySupplyBuyer", "@SupplyID:i @BuyerID:i",
              "bidAmount:i bidsendtoxbq:b");
    procedure(owner, "spGetAllSupplyNumberByCommissionairBids", "@UserID:i",
              "bidSupplyID:i bidSendToXbq:b");
    // The id list goes to the server as one string parameter, not as one parameter per id.
    procedure(owner, "spGetFilteredCultivars", "@IdList:s",
              "cltid:i cltdescription:s50 cltudb:i cltudboriginal:i cltsexudb:i "
              "cltdivisionudb:i cltBackOffice:i cltActive:b cltVervallen:b "
              "cltTransactionKind:i sexid:i sexdescription:s20 sexudb:i sexBackOffice:i "
              "sexactive:b sexVervallen:b dvsid:i dvsdescription:s20 dvsudb:i dvsBackOffice:i "
              "dvsActive:b dvsVervallen:b");
    procedure(owner, "spGetBuyerDownloadLocation", "", "Url:s150");
    procedure(owner, "spGetValidSizes", "@CultivarID:i", "szeid:i szedescription:s20 szeudb:i");
}

} // namespace

// This link is separate from the provider datasets' m_dataSetLink, though both wrap the same
// socket. Per the header, TdmTransactions and TdmBids also use it, so it may be created before any
// procedure dataset exists; procedureDataSet then reuses it.
Db::ServerLink *TdmXBQClient::ProcedureLink()
{
    if (!m_procedureLink)
        m_procedureLink = new Db::SocketLink(m_socket.get(), this);
    return m_procedureLink;
}

// The first call builds every procedure dataset, not only the one asked for; later calls only look
// up.
Db::ClientDataSet &TdmXBQClient::procedureDataSet(const QString &name)
{
    if (!m_procedureDataSets) {
        auto *holder = new QObject(this);
        holder->setObjectName(QStringLiteral("ProcedureDataSets"));
        createProcedureDataSets(holder);
        // The link is handed to the holder after every dataset has been created under it. The
        // holder is stored in m_procedureDataSets only once creation and linking have both
        // returned.
        ProcedureDataSets::setLink(holder, ProcedureLink());
        m_procedureDataSets = holder;
    }
    // Only direct children of the holder are searched, and they are matched on object name. This
    // is why createProcedureDataSets must create each dataset directly under owner, with the exact
    // accessor name.
    auto *dataSet =
        m_procedureDataSets->findChild<Db::ClientDataSet *>(name, Qt::FindDirectChildrenOnly);
    // An unknown name throws DataSetError with the text "No dataset <name>". No accessor ever
    // returns a null reference.
    if (!dataSet)
        throw Db::DataSetError(QStringLiteral("No dataset %1").arg(name));
    return *dataSet;
}

// The macro turns the method name into the lookup string. For example,
// BRINTAL_PROCEDURE_DATASET(spGetValidSizes) defines spGetValidSizes(), which looks up
// "spGetValidSizes". Each argument must therefore match a declaration in the header and a name
// given in createProcedureDataSets.
#define BRINTAL_PROCEDURE_DATASET(name)                                                            \
    Db::ClientDataSet &TdmXBQClient::name()                                                        \
    {                                                                                              \
        return procedureDataSet(QStringLiteral(#name));                                            \
    }

BRINTAL_PROCEDURE_DATASET(adsGetBiedPercentage)
BRINTAL_PROCEDURE_DATASET(adsCheckBuyerLimiet)
BRINTAL_PROCEDURE_DATASET(asdGebruikerInfo)
BRINTAL_PROCEDURE_DATASET(asdGemiddeldePeriodePrijs)
BRINTAL_PROCEDURE_DATASET(SpOverviewActiveConditions)
BRINTAL_PROCEDURE_DATASET(SpOverviewActiveQualities)
BRINTAL_PROCEDURE_DATASET(spGetTransactionListBuyer)
BRINTAL_PROCEDURE_DATASET(SpOverviewSubNrsByUserID)
BRINTAL_PROCEDURE_DATASET(spGetCommissionairTotal)
BRINTAL_PROCEDURE_DATASET(spInsertLog)
BRINTAL_PROCEDURE_DATASET(spGetAllBaskets)
BRINTAL_PROCEDURE_DATASET(spGetSupplyImages)
BRINTAL_PROCEDURE_DATASET(spGetVersionInfo)
BRINTAL_PROCEDURE_DATASET(spUpdateUserLogin)
BRINTAL_PROCEDURE_DATASET(spGetLastPriceCultivarSize)
BRINTAL_PROCEDURE_DATASET(spGetUserBids)
BRINTAL_PROCEDURE_DATASET(spDeleteSupplyRequest)
BRINTAL_PROCEDURE_DATASET(spGetBidBySupplyBuyer)
BRINTAL_PROCEDURE_DATASET(spGetAllSupplyNumberByCommissionairBids)
BRINTAL_PROCEDURE_DATASET(spGetFilteredCultivars)
BRINTAL_PROCEDURE_DATASET(spGetBuyerDownloadLocation)
BRINTAL_PROCEDURE_DATASET(spGetValidSizes)

#undef BRINTAL_PROCEDURE_DATASET
