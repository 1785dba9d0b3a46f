/*
 * Creates the client's provider datasets as children of one object. Each gets its provider name,
 * read-only flag, enabled broadcasts and declared fields. The constructor then adds userid
 * parameters, a local filter on the users and two lookup fields on the cultivars, and points every
 * child at the server link. Broadcast handlers tie the datasets together: an applied lot row is
 * re-read with the login user's remark column, and an applied bid refreshes the lots. Applied bid
 * totals schedule one deferred bids reload, which waits until the bids are browsing with nothing
 * pending. m_loginUserID and m_bidsReloadWanted are the state these handlers share.
 */
#include "data/providerdatasets.h"

#include "data/unLocalLog.h"
#include "platform/db/clientdataset.h"
#include "platform/db/fieldlist.h"

#include <QTimer>

namespace {

// Field lists in the order the server's providers declare them (Db::declareFields).
const char supplyFields[] =
    "splglobalid:s32 splid:i* splproducerid:i splboxes:i splboxcontent:i spltotalamount:i "
    "splboxesoriginal:i splcondition:s32 splcultivar:s32 splunit:s32 splemballage:s32 splsex:s32 "
    "spldivision:s32 splsize:s32 splquality:s64 splstatus:i spltransactionprice:f spllocationid:i "
    "splselldate:d spldeliverdate:d spldatelogistics:d splhall:i splhalllocation:s32 "
    "splcatalognumber:i splauction:b splremark:s80 splsaleprice:f splsendtoxbq:b splstartdate:d "
    "splminamount:i splexpect:b splBackOffice:i splOriginCountry:s2 splcertificaatnr:s32 "
    "sploogstjaar:i splLogistiekAantal:i splPhoto:B FotoGrootte:i Kweker:s64 Kweker2:s64 "
    "Betrouwbaarheid:i conditionname:s70 cultivarname:s50 sexname:s22 locationname:s32 "
    "divisionname:s20 sizename:s20 unitname:s20 emballagename:s20 splRest:i splBookedBy:i "
    "splChangedBy:i TotalBids:i splBlind:b splIsSelect:b HandHeldRemark:s500";

// Besides the bid's own columns the list holds the lot's columns, the ones an inserted bid gets
// back when it is re-read through bidRowQuery.
const char bidFields[] =
    "bidid:i* bidsupplyid:i bidproducerid:i biduserid:i bidamount:i bidprice:f bidifif:b "
    "bidminamount:i bidactive:i biddeliveryaddress:s32 biddeliverypostcode:s32 "
    "biddeliverycity:s32 biddeliverytelnumber:s32 bidprefered:b bidsendtoxbq:b bidreason:s80 "
    "bidcommissionair:i splglobalid:s32 splid:i splproducerid:i splboxes:i splboxcontent:i "
    "spltotalamount:i splboxesoriginal:i splcondition:s32 splcultivar:s32 splunit:s32 "
    "splemballage:s32 splsex:s32 spldivision:s32 splsize:s32 splquality:s64 splstatus:i "
    "spltransactionprice:f spllocationid:i splselldate:d spldeliverdate:d spldatelogistics:d "
    "splhall:i splhalllocation:s32 splcatalognumber:i splauction:b splremark:s80 splsaleprice:f "
    "splsendtoxbq:b splstartdate:d splminamount:i splexpect:b splBackOffice:i "
    "splOriginCountry:s2 splcertificaatnr:s32 sploogstjaar:i splLogistiekAantal:i Kweker:s64 "
    "Betrouwbaarheid:i conditionname:s70 cultivarname:s50 sexname:s22 locationname:s32 "
    "divisionname:s20 sizename:s20 unitname:s20 emballagename:s20 usrname:s64 TotalBoxesBlok:i "
    "TotalBoxesBids:i bidififGroup:i splBlind:b bidDateTime:d bidRest:i IsSelect:b";

const char supplyRequestFields[] =
    "srqid:a* srquserid:i srqcondition:s32 srqcultivar:s32 srqunit:s32 srqemballage:s32 "
    "srqsex:s32 srqdivision:s32 srqsize:s32 srqstatus:i srqrequestdate:d srqquality:s50 "
    "srqLastDeliveryDate:d srqPrice:f srqLocation:s128 srqFusten:i srqInhoud:i "
    "srqPriceSupplier:f srqLotnumber:i cltdescription:s50 sexdescription:s20 szedescription:s20 "
    "cndDescription:s70 srqSupplierID:i";

// The block key identifies a row of the bid totals.
const char biedPercentageFields[] =
    "TotalBoxesBids:i TotalBoxesSupply:i splsex:s32* spldivision:s32* splcultivar:s32* "
    "splcondition:s32* splsize:s32*";

const char newsletterFields[] = "nwlid:a* nwlmessage:m nwlactive:b nwldayofcreation:d";

const char userFields[] =
    "usrid:i* usrEdi:i usrloginname:s32 usrpassword:s8 usrname:s32 usrinitials:s20 "
    "usraddress:s64 usrhousenumber:s10 usrlocation:s32 usrpostcode:s10 usrcountry:s2 usrbtw:s32 "
    "usrtelnr:s32 usrfax:s32 usremail:s100 usrthrustworthid:i usrsaleprice:b usractive:b "
    "usrdaytotal:i usrdaylimit:i usrdeliveryaddress:s32 usrdeliverylocation:s32 "
    "usrdeliverypostcode:s10 usrdeliverytelnumber:s10 usrdeliverycountry:s2 "
    "usrorganisationaddress:s32 usrorganisationlocation:s32 usrshowbidpercentage:b "
    "usrshowaveragebidprice:b usrbuyernumbervisible:b usrcanaccept:b usrstatus:i "
    "usrmultilogin:b usraccounttype:i usrLevel:i usrIncasso:b usrBankAccountNr:s12 "
    "usrBankUserName:s40 usrBankCity:s30 usrExportDeclaration:b usrAgriDeclaration:b "
    "usrElecPost:s40 usrBackOffice:i usrBKD:s32 usrNAKT:s32 usrVervoerderID:i usrPayWeekly:b "
    "usrPolisNr:s30 usrAbonnement:i usrActiveFrom:d usrActiveUntil:d usrCompanyname:s50 "
    "usrInbetween:s10 usrNewAcounttype:i usrOtherDeliveryPlace:b usrOverviewEmail:b "
    "usrOverviewFax:b usrXBQBemiddeling:b usrXBQVeiling:b usrZMVeiling:b usrGSM:s32 "
    "usrOvereenkomst:b usrSendCatalogus:b usrVervallen:b usrTransactionNotify:b";

const char cultivarFields[] = "cltid:i* cltdescription:s50 cltudb:i cltudboriginal:i "
                              "cltsexudb:i cltdivisionudb:i cltBackOffice:i cltActive:b";
const char emballageFields[] =
    "embid:i* embdescription:s20 embshort:s5 embudb:i embBackOffice:i embactive:b";
const char sizeFields[] = "szeid:i* szedescription:s20 szeudb:i szeBackOffice:i szeActive:b";
const char sexFields[] = "sexid:i* sexdescription:s20 sexudb:i sexBackOffice:i sexactive:b";
const char divisionFields[] = "dvsid:i* dvsdescription:s20 dvsudb:i";

// Set as tblUsers' local filter in the constructor and switched on there, so the users dataset
// shows only rows meeting both conditions.
const char usersFilter[] = "(usrVervallen = 0) and (usrActive = 1)";

} // namespace

ProviderDataSets::ProviderDataSets(Db::ServerLink *link, QObject *parent)
    : QObject(parent)
{
    tblSupplyFilteredKoper =
        create("tblSupplyFilteredKoper", "dmXBQ.apSupplyFilteredKoper", false, supplyFields);
    tblBidsFilteredKoper =
        create("tblBidsFilteredKoper", "dmXBQ.apBidsFilteredKoper", false, bidFields);
    // The bids, transactions and supply requests each get an integer userid parameter after
    // create; no value is set here.
    tblBidsFilteredKoper->params().add(QStringLiteral("userid"), Net::DataType::Integer);
    // No field of the transactions is read: they come as the server sends them.
    tblTransactionsFilteredKoper =
        create("tblTransactionsFilteredKoper", "dmXBQ.apTransactionsFilteredKoper", false, "");
    tblTransactionsFilteredKoper->params().add(QStringLiteral("userid"), Net::DataType::Integer);
    tblSupplyRequestUser =
        create("tblSupplyRequestUser", "dmXBQ.apSupplyRequestUser", false, supplyRequestFields);
    tblSupplyRequestUser->params().add(QStringLiteral("userid"), Net::DataType::Integer);
    tblBiedPercentage =
        create("tblBiedPercentage", "dmXBQ.apBiedPercentage", false, biedPercentageFields);
    tblNewsletter = create("tblNewsletter", "dmXBQ.apNewsletter", false, newsletterFields);
    tblUsers = create("tblUsers", "dmXBQ.apUsers", false, userFields);
    // The text is stored first and then setFiltered(true) applies it.
    tblUsers->setFilter(QString::fromLatin1(usersFilter));
    tblUsers->setFiltered(true);
    tblCultivars = create("tblCultivars", "dmXBQ.apCultivars", true, cultivarFields);
    tblEmballage = create("tblEmballage", "dmXBQ.apEmballage", false, emballageFields);
    tblSize = create("tblSize", "dmXBQ.apSize", true, sizeFields);
    tblSex = create("tblSex", "dmXBQ.apSex", true, sexFields);
    tblDivision = create("tblDivision", "dmXBQ.apDivision", true, divisionFields);
    // Broadcasts are switched off for divisions alone, after create switched them on for every
    // dataset.
    tblDivision->setBroadcastsEnabled(false);
    // tblSex and tblDivision must already exist here. Each lookup maps a cultivar key column to
    // the matching column of its source and shows that source's description as a String field of
    // size 20.
    tblCultivars->addLookupField(QStringLiteral("sexname"), Db::FieldType::String, 20,
                                 QStringLiteral("cltsexudb"), tblSex, QStringLiteral("sexudb"),
                                 QStringLiteral("sexdescription"));
    tblCultivars->addLookupField(QStringLiteral("divisionname"), Db::FieldType::String, 20,
                                 QStringLiteral("cltdivisionudb"), tblDivision,
                                 QStringLiteral("dvsudb"), QStringLiteral("dvsdescription"));
    // Only datasets created before this loop get the link; one created later is not reached by it.
    for (Db::ClientDataSet *ds : findChildren<Db::ClientDataSet *>(Qt::FindDirectChildrenOnly))
        ds->setLink(link);
    connectHandlers();
}

// Parenting each dataset to this object is what lets the constructor's findChildren loop find it.
Db::ClientDataSet *ProviderDataSets::create(const char *name, const char *provider, bool readOnly,
                                            const char *fields)
{
    auto *ds = new Db::ClientDataSet(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setProviderName(QString::fromLatin1(provider));
    ds->setReadOnly(readOnly);
    ds->setBroadcastsEnabled(true);
    Db::declareFields(*ds, QString::fromLatin1(fields));
    // A handler's failure that the platform caught is written down, as at the top of the program.
    connect(ds, &Db::ClientDataSet::handlerFailed, this, [ds](const QString &message) {
        // The message is prefixed with the dataset's object name, e.g. "tblUsers : message".
        LocalLog(ds->objectName() + QLatin1String(" : ") + message);
    });
    return ds;
}

// The login id is spliced into the SQL as a number, so 42 gives "select
// *,dbo.fnGetHandHeldRemark(42,vwSUPPLY.splid) ...". The where clause drops lots with no total
// amount left, and lots that are at auction and confirmed; a missing confirmation counts as 0.
QString ProviderDataSets::supplyQuery(int loginUserID)
{
    return QLatin1String("select *,dbo.fnGetHandHeldRemark(") + QString::number(loginUserID) +
           QLatin1String(",vwSUPPLY.splid) ") +
           QLatin1String(" HandHeldRemark from vwSUPPLY with (nolock) ") +
           QLatin1String(" where ") + QLatin1String(" spltotalAmount > 0 ") +
           QLatin1String(" and ") +
           QLatin1String(" (not ((splauction = 1) and (ISNULL(splIsConfirmed, 0) = 1))) ");
}

// Same select and remark column as supplyQuery but without its where clause, so it adds no filter
// to the re-read.
QString ProviderDataSets::supplyRowQuery(int loginUserID)
{
    return QLatin1String("select *,dbo.fnGetHandHeldRemark(") + QString::number(loginUserID) +
           QLatin1String(",vwSUPPLY.splid) ") +
           QLatin1String(" HandHeldRemark from vwSUPPLY with (nolock)");
}

QString ProviderDataSets::bidRowQuery()
{
    return QStringLiteral("SELECT * FROM VWALLBIDS WITH (NOLOCK)");
}

void ProviderDataSets::connectHandlers()
{
    // A lot changed on the server: re-read it so that it carries the user's remark column.
    connect(tblSupplyFilteredKoper, &Db::ClientDataSet::afterApplyRow, this, [this](Db::RowOp op) {
        // A deleted lot has no row left to re-read, so deletes are skipped.
        if (op == Db::RowOp::Delete)
            return;
        // Any failure of the re-read is dropped, and the lot keeps its old values.
        try {
            // Uses the current m_loginUserID, so the remark column belongs to the logged-in user
            // only after setLoginUserID has run; before that the id is 0.
            tblSupplyFilteredKoper->refetchRow(supplyRowQuery(m_loginUserID));
        } catch (...) {
        }
    });
    // A bid changed: all lots again (their totals and marks follow the bids). A failure goes
    // where the platform puts the failures of handlers (no exception crosses a signal).
    connect(tblBidsFilteredKoper, &Db::ClientDataSet::afterApplyRow, this, [this](Db::RowOp) {
        // Unlike the lot handler, this one reports a failure through the bids' handlerFailed
        // signal, which create connected to the local log under the bids' name.
        try {
            if (tblSupplyFilteredKoper->isActive())
                tblSupplyFilteredKoper->refresh();
        } catch (const std::exception &e) {
            emit tblBidsFilteredKoper->handlerFailed(QString::fromUtf8(e.what()));
        }
    });
    // A bid this client inserted: re-read it with its lot's columns.
    connect(tblBidsFilteredKoper, &Db::ClientDataSet::afterInsertedRowReread, this, [this] {
        // Controls stay disabled while the row is re-read, and they are re-enabled even when the
        // re-read fails, because the catch swallows everything.
        tblBidsFilteredKoper->disableControls();
        try {
            tblBidsFilteredKoper->refetchRow(bidRowQuery());
        } catch (...) {
        }
        tblBidsFilteredKoper->enableControls();
    });
    // Bid totals changed: the bids again, once for all the rows of one broadcast.
    connect(tblBiedPercentage, &Db::ClientDataSet::afterApplyRow, this, [this](Db::RowOp) {
        // One broadcast may apply many rows. Only the first row schedules a reload; later rows
        // find the flag set and return.
        if (m_bidsReloadWanted)
            return;
        m_bidsReloadWanted = true;
        // A zero timer runs reloadBids from the event loop, not inside this signal.
        QTimer::singleShot(0, this, &ProviderDataSets::reloadBids);
    });
    connect(tblBidsFilteredKoper, &Db::ClientDataSet::stateChanged, this,
            [this](Db::DataSetState state) {
                // Returning to Browse ends an edit or insert, so a reload that waited for it may
                // run now.
                if (state == Db::DataSetState::Browse)
                    bidsMayReload();
            });
}

void ProviderDataSets::bidsMayReload()
{
    // This only schedules. reloadBids re-checks everything, so several scheduled runs are
    // harmless: the first clears the flag and the later ones return.
    if (m_bidsReloadWanted)
        QTimer::singleShot(0, this, &ProviderDataSets::reloadBids);
}

void ProviderDataSets::reloadBids()
{
    // Nothing asked for a reload, or an earlier scheduled run already did it.
    if (!m_bidsReloadWanted)
        return;
    // A reload would post the user's edited row and then fail on the pending change: it waits
    // until the edit is posted and applied, or cancelled.
    if (tblBidsFilteredKoper->isActive() &&
        (tblBidsFilteredKoper->state() != Db::DataSetState::Browse ||
         tblBidsFilteredKoper->hasPendingUpdates()))
        return;
    // The flag is cleared before the activity check, so an inactive bids dataset drops the request
    // instead of keeping it.
    m_bidsReloadWanted = false;
    if (!tblBidsFilteredKoper->isActive())
        return;
    tblBidsFilteredKoper->disableControls();
    try {
        tblBidsFilteredKoper->refresh();
    } catch (const std::exception &e) {
        // The failure is reported under the bid totals' name, since that dataset's broadcast asked
        // for the reload.
        emit tblBiedPercentage->handlerFailed(QString::fromUtf8(e.what()));
    }
    tblBidsFilteredKoper->enableControls();
}
