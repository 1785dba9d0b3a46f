/*
 * Builds, once each, the field lists declared for the server's datasets, plus a merged list of
 * every declared column. Each list is parsed by parseFieldList from a text spec into a
 * function-local static and handed out by reference, so all callers share one instance for the
 * program's lifetime. supply() sets a key flag after parsing. allColumns() walks the other lists
 * in a fixed order, keeping the first definition of each name with its key flag cleared.
 */
#include "providers/declaredfields.h"

namespace Providers::Declared {

namespace {

// The lot columns shared by the lot and bid rows.
#define LOT_COLUMNS                                                                                \
    "splglobalid:s32 splid:i splproducerid:i splboxes:i splboxcontent:i spltotalamount:i "         \
    "splboxesoriginal:i splcondition:s32 splcultivar:s32 splunit:s32 splemballage:s32 "            \
    "splsex:s32 spldivision:s32 splsize:s32 splquality:s64 splstatus:i spltransactionprice:f "     \
    "spllocationid:i splselldate:d spldeliverdate:d spldatelogistics:d splhall:i "                 \
    "splhalllocation:s32 splcatalognumber:i splauction:b splremark:s80 splsaleprice:f "            \
    "splsendtoxbq:b splstartdate:d splminamount:i splexpect:b splBackOffice:i "                    \
    "splOriginCountry:s2 splcertificaatnr:s32 sploogstjaar:i splLogistiekAantal:i "

} // namespace

// The spec starts with LOT_COLUMNS, whose trailing space keeps its last name apart from splPhoto
// when the adjacent string literals are joined at compile time. Callers receive the keyed copy,
// not `f`.
const FieldList &supply()
{
    static const FieldList f = parseFieldList(
        LOT_COLUMNS
        "splPhoto:B FotoGrootte:i Kweker:s64 Kweker2:s64 Betrouwbaarheid:i conditionname:s70 "
        "cultivarname:s50 sexname:s22 locationname:s32 divisionname:s20 sizename:s20 "
        "unitname:s20 emballagename:s20 splRest:i splBookedBy:i splChangedBy:i TotalBids:i "
        "splBlind:b splIsSelect:b HandHeldRemark:s500");
    // Both statics of this function are initialised in order of declaration on the first call, so
    // `f` is already parsed when this lambda copies it and marks splid as key.
    static const FieldList keyed = [] {
        FieldList k = f;
        k[indexOfField(k, u"splid")].key = true;
        return k;
    }();
    return keyed;
}

// The bid's own columns come first, then the shared lot columns, then display columns. The space
// ending the literal before LOT_COLUMNS keeps bidcommissionair and splglobalid from fusing into
// one name.
const FieldList &bids()
{
    static const FieldList f = parseFieldList(
        "bidid:i* bidsupplyid:i bidproducerid:i biduserid:i bidamount:i bidprice:f bidifif:b "
        "bidminamount:i bidactive:i biddeliveryaddress:s32 biddeliverypostcode:s32 "
        "biddeliverycity:s32 biddeliverytelnumber:s32 bidprefered:b bidsendtoxbq:b "
        "bidreason:s80 bidcommissionair:i " LOT_COLUMNS
        "Kweker:s64 Betrouwbaarheid:i conditionname:s70 cultivarname:s50 sexname:s22 "
        "locationname:s32 divisionname:s20 sizename:s20 unitname:s20 emballagename:s20 "
        "usrname:s64 TotalBoxesBlok:i TotalBoxesBids:i bidififGroup:i splBlind:b "
        "bidDateTime:d bidRest:i IsSelect:b");
    return f;
}

// Several names here, such as splcultivar and splsize, are also declared by supply(), which
// allColumns walks first, so the merged list holds supply()'s definitions for them.
const FieldList &transactions()
{
    static const FieldList f = parseFieldList(
        "traid:i* trasupplyid:i splproducerid:i trabuyerid:i splcultivar:s32 splsex:s32 "
        "spldivision:s32 splsize:s32 traamount:i traprice:f splAuction:b splemballage:s32 "
        "splboxcontent:i embid:i embudb:i splcatalognumber:i splcondition:s32 splselldate:d "
        "sexdescription:s22 dvsdescription:s20 cltdescription:s50 szedescription:s20 "
        "trabidid:i trafromhome:b trastatus:i traBackOffice:i cnddescription:s70 "
        "splquality:s64 locdescription:s32 traRestAmount:i TOTAALBEDRAG:f Kweker:s64 "
        "splblind:b bidcommissionair:i Verkoopprijs:f IsSelect:b");
    return f;
}

const FieldList &supplyRequest()
{
    static const FieldList f = parseFieldList(
        "srqid:a* srquserid:i srqcondition:s32 srqcultivar:s32 srqunit:s32 srqemballage:s32 "
        "srqsex:s32 srqdivision:s32 srqsize:s32 srqstatus:i srqrequestdate:d srqquality:s50 "
        "srqLastDeliveryDate:d srqPrice:f srqLocation:s128 srqFusten:i srqInhoud:i "
        "srqPriceSupplier:f srqLotnumber:i cltdescription:s50 sexdescription:s20 "
        "szedescription:s20 cndDescription:s70 srqSupplierID:i");
    return f;
}

// Every column here except TotalBoxesSupply is declared earlier in the walk by supply() or bids(),
// so the merged list takes those definitions and not these.
const FieldList &biedPercentage()
{
    static const FieldList f = parseFieldList(
        "TotalBoxesBids:i TotalBoxesSupply:i splsex:s32* spldivision:s32* splcultivar:s32* "
        "splcondition:s32* splsize:s32*");
    return f;
}

const FieldList &newsletter()
{
    static const FieldList f =
        parseFieldList("nwlid:a* nwlmessage:m nwlactive:b nwldayofcreation:d");
    return f;
}

const FieldList &users()
{
    static const FieldList f = parseFieldList(
        "usrid:i* usrEdi:i usrloginname:s32 usrpassword:s8 usrname:s32 usrinitials:s20 "
        "usraddress:s64 usrhousenumber:s10 usrlocation:s32 usrpostcode:s10 usrcountry:s2 "
        "usrbtw:s32 usrtelnr:s32 usrfax:s32 usremail:s100 usrthrustworthid:i usrsaleprice:b "
        "usractive:b usrdaytotal:i usrdaylimit:i usrdeliveryaddress:s32 "
        "usrdeliverylocation:s32 usrdeliverypostcode:s10 usrdeliverytelnumber:s10 "
        "usrdeliverycountry:s2 usrorganisationaddress:s32 usrorganisationlocation:s32 "
        "usrshowbidpercentage:b usrshowaveragebidprice:b usrbuyernumbervisible:b "
        "usrcanaccept:b usrstatus:i usrmultilogin:b usraccounttype:i usrLevel:i usrIncasso:b "
        "usrBankAccountNr:s12 usrBankUserName:s40 usrBankCity:s30 usrExportDeclaration:b "
        "usrAgriDeclaration:b usrElecPost:s40 usrBackOffice:i usrBKD:s32 usrNAKT:s32 "
        "usrVervoerderID:i usrPayWeekly:b usrPolisNr:s30 usrAbonnement:i usrActiveFrom:d "
        "usrActiveUntil:d usrCompanyname:s50 usrInbetween:s10 usrNewAcounttype:i "
        "usrOtherDeliveryPlace:b usrOverviewEmail:b usrOverviewFax:b usrXBQBemiddeling:b "
        "usrXBQVeiling:b usrZMVeiling:b usrGSM:s32 usrOvereenkomst:b usrSendCatalogus:b "
        "usrVervallen:b usrTransactionNotify:b");
    return f;
}

// allColumns does not walk this list, so its definitions, for example its usraddress entry, reach
// only callers that pass userInfo() itself as the declared list.
const FieldList &userInfo()
{
    static const FieldList f = parseFieldList(
        "usrid:i* usrloginname:s32 usrpassword:s8 usrname:s32 usrinitials:s20 usraddress:s32 "
        "usrhousenumber:s10 usrlocation:s32 usrpostcode:s10 usrcountry:s2 usrbtw:s32 "
        "usrtelnr:s32 usrfax:s32 usremail:s100 usrthrustworthid:i usrsaleprice:b usractive:b "
        "usrdaytotal:i usrdaylimit:i usrdeliveryaddress:s32 usrdeliverylocation:s32 "
        "usrdeliverypostcode:s10 usrdeliverytelnumber:s10 usrdeliverycountry:s2 "
        "usrorganisationaddress:s32 usrorganisationlocation:s32 usrshowbidpercentage:b "
        "usrshowaveragebidprice:b usrbuyernumbervisible:b usrcanaccept:b usrstatus:i "
        "usrmultilogin:b usraccounttype:i usrLevel:i usrIncasso:b usrBankAccountNr:s12 "
        "usrBankUserName:s40 usrBankCity:s30 usrExportDeclaration:b usrAgriDeclaration:b "
        "usrElecPost:s40 usrBackOffice:i");
    return f;
}

const FieldList &cultivars()
{
    static const FieldList f = parseFieldList(
        "cltid:i* cltdescription:s50 cltudb:i cltudboriginal:i cltsexudb:i cltdivisionudb:i "
        "cltBackOffice:i cltActive:b");
    return f;
}

const FieldList &emballage()
{
    static const FieldList f = parseFieldList(
        "embid:i* embdescription:s20 embshort:s5 embudb:i embBackOffice:i embactive:b");
    return f;
}

const FieldList &sizes()
{
    static const FieldList f =
        parseFieldList("szeid:i* szedescription:s20 szeudb:i szeBackOffice:i szeActive:b");
    return f;
}

const FieldList &sexes()
{
    static const FieldList f =
        parseFieldList("sexid:i* sexdescription:s20 sexudb:i sexBackOffice:i sexactive:b");
    return f;
}

// The order of this list decides conflicts. usrname is declared in both bids() and users(), and
// because bids() is walked first, its definition is the one kept.
const FieldList &allColumns()
{
    // Built on the first call and kept. That first call also initialises the static of every
    // listed function.
    static const FieldList all = [] {
        FieldList out;
        for (const FieldList *list :
             {&supply(), &bids(), &users(), &transactions(), &supplyRequest(), &biedPercentage(),
              &newsletter(), &cultivars(), &emballage(), &sizes(), &sexes()}) {
            // Each entry is taken by value, so clearing `key` leaves the source lists untouched.
            // As a result, no column of an answer typed through this list comes out marked as key.
            for (Net::FieldDef f : *list) {
                // One linear search per field makes the merge quadratic in the total column count,
                // paid once.
                if (indexOfField(out, f.name) >= 0)
                    continue;
                f.key = false;
                out.append(f);
            }
        }
        return out;
    }();
    return all;
}

} // namespace Providers::Declared
