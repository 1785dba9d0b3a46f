#include "core/database.h"
#include "core/servererror.h"
#include "platform/rtl/datetime.h"
#include "procedures/procedurecall.h"
#include "procedures/procedures.h"
#include "providers/writetotals.h"
#include "rules/bidstates.h"

#include <cmath>

// Lots and bids: block statistics, buyer limits, photos, last prices, own bids, either-or links
// and the server log.
namespace Procedures {
namespace {

using Providers::parseFieldList;

// Bids that still count: open ones. One switched off by the auctioneer still shows as an own bid.
QString openBid()
{
    return QStringLiteral("bidactive = %1").arg(Rules::BidOpen);
}
QString ownBidMark()
{
    return QStringLiteral("bidactive IN (%1, %2)").arg(Rules::BidOpen).arg(Rules::BidSwitchedOff);
}

QVariant columnOrNull(Server::Statement &st, int column)
{
    return st.isNull(column) ? QVariant() : st.columnValue(column);
}

// The block of a lot key among the lots of the current catalogue and later ones.
void spGetBiedPercentage(Call &call)
{
    Server::Statement st = call.db().prepare(
        QStringLiteral(
            "WITH block AS (SELECT splid, splboxes, splboxesoriginal FROM TBLSUPPLY"
            "   WHERE splsex = ?1 AND spldivision = ?2 AND splcultivar = ?3"
            "     AND splcondition = ?4 AND splsize = ?5 AND splselldate >= ?6),"
            " bids AS (SELECT b.bidamount, b.bidprice FROM TBLBIDS b JOIN block ON block.splid ="
            "   b.bidsupplyid WHERE b.%1)"
            " SELECT (SELECT SUM(splboxes) FROM block), (SELECT SUM(splboxesoriginal) FROM block),"
            "  (SELECT SUM(bidamount) FROM bids),"
            "  (SELECT SUM(bidamount * bidprice) / NULLIF(SUM(bidamount), 0) FROM bids),"
            "  (SELECT MAX(bidprice) FROM bids), (SELECT MIN(bidprice) FROM bids),"
            "  (SELECT SUM(sphprice * MAX(sphamount, 1)) / SUM(MAX(sphamount, 1))"
            "     FROM TBLSALEPRICEHISTORY WHERE sphsex = ?1 AND sphdivision = ?2"
            "       AND sphcultivar = ?3 AND sphcondition = ?4 AND sphsize = ?5"
            "       AND CAST(sphdate AS INTEGER) = (SELECT MAX(CAST(sphdate AS INTEGER))"
            "         FROM TBLSALEPRICEHISTORY WHERE sphsex = ?1 AND sphdivision = ?2"
            "           AND sphcultivar = ?3 AND sphcondition = ?4 AND sphsize = ?5))")
            .arg(openBid()));
    const QString keys[] = {QStringLiteral("@sex"), QStringLiteral("@division"),
                            QStringLiteral("@cultivar"), QStringLiteral("@condition"),
                            QStringLiteral("@size")};
    for (int i = 0; i < 5; ++i)
        st.bindText(i + 1, call.text(keys[i]));
    st.bindFloat(6, std::floor(call.catalogDate()));
    st.step();
    const QVariant supply = columnOrNull(st, 0);
    const QVariant bids = columnOrNull(st, 2);
    call.setOutput(QStringLiteral("@totalboxessupply"), supply);
    call.setOutput(QStringLiteral("@totalboxessupplyoriginal"), columnOrNull(st, 1));
    call.setOutput(QStringLiteral("@totalboxesbids"), bids);
    // No boxes on supply: no percentage at all, rather than a division by zero.
    QVariant percentage;
    if (supply.toLongLong() > 0)
        percentage = bids.toDouble() * 100.0 / supply.toDouble();
    call.setOutput(QStringLiteral("@percentage"), percentage);
    call.setOutput(QStringLiteral("@blockavgprice"), columnOrNull(st, 3));
    call.setOutput(QStringLiteral("@maxbidprice"), columnOrNull(st, 4));
    call.setOutput(QStringLiteral("@minbidprice"), columnOrNull(st, 5));
    call.setOutput(QStringLiteral("@blocklastavgprice"), columnOrNull(st, 6));
}

// Allowed: the buyer's day limit. Current: what he already bought today plus the value of his
// open bids on the lots of the current catalogue and later ones. Both in euros.
void spCheckBuyerLimit(Call &call)
{
    const qint64 buyer = call.requiredInteger(QStringLiteral("@buyerid"));
    call.requireOwnOrEndBuyer(buyer);
    const std::optional<Providers::BuyerLimit> limit =
        Providers::buyerLimit(call.db().handle(), buyer, std::floor(call.catalogDate()));
    if (!limit)
        throw Server::ServerError(QStringLiteral("Koper %1 bestaat niet").arg(buyer));
    call.setOutput(QStringLiteral("@amountallowed"),
                   limit->allowed ? QVariant(*limit->allowed) : QVariant());
    call.setOutput(QStringLiteral("@amountcurrent"), limit->current);
}

void spGetSupplyImages(Call &call)
{
    static const auto fields =
        parseFieldList("pftID:a* pftSupplyID:i pftImage1:B pftImage2:B pftImage3:B");
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT pftID, pftSupplyID, pftImage1, pftImage2, pftImage3 FROM TBLSUPPLYPHOTOS"
        " WHERE pftSupplyID = ?1 ORDER BY pftID LIMIT 1"));
    st.bindInteger(1, call.integerOr0(QStringLiteral("@SupplyID")));
    call.setRows(fields, st);
}

// The average realised prices of a cultivar and size per class on its last five sale days.
void spGetLastPriceCultivarSize(Call &call)
{
    static const auto fields = parseFieldList(
        "COLUMN1:d splCultivar:s32 cltDescription:s50 splSize:s32 szeDescription:s20 "
        "splCondition:s32 cndDescription:s70 AvgPrice:f");
    Server::Statement st = call.db().prepare(QStringLiteral(
        "WITH history AS (SELECT CAST(sphdate AS INTEGER) AS day, sphcultivar, sphsize,"
        "   sphcondition, sphprice, MAX(sphamount, 1) AS weight FROM TBLSALEPRICEHISTORY"
        "   WHERE CAST(sphcultivar AS INTEGER) = ?1 AND CAST(sphsize AS INTEGER) = ?2),"
        " days AS (SELECT DISTINCT day FROM history ORDER BY day DESC LIMIT 5)"
        " SELECT h.day, h.sphcultivar, c.cltdescription, h.sphsize, z.szedescription,"
        "  h.sphcondition, n.cnddescription, ROUND(SUM(h.sphprice * h.weight) / SUM(h.weight), 2)"
        " FROM history h"
        " LEFT JOIN TBLCULTIVARS c ON c.cltid = h.sphcultivar"
        " LEFT JOIN TBLSIZE z ON z.szeid = h.sphsize"
        " LEFT JOIN TBLCONDITIONS n ON n.cndid = h.sphcondition"
        " WHERE h.day IN (SELECT day FROM days)"
        " GROUP BY h.day, h.sphcultivar, h.sphsize, h.sphcondition"
        " ORDER BY h.day DESC, n.cnddescription"));
    st.bindInteger(1, call.integerOr0(QStringLiteral("@CultivarID")));
    st.bindInteger(2, call.integerOr0(QStringLiteral("@SizeID")));
    call.setRows(fields, st);
}

// The bids of a buyer, or of a commissionair (his end buyers' bids included), of every status.
void spGetUserBids(Call &call)
{
    static const auto fields = parseFieldList(
        "bidid:a* bidsupplyid:i bidproducerid:i biduserid:i bidamount:i bidprice:f bidifif:b "
        "bidminamount:i bidactive:i biddeliveryaddress:s32 biddeliverypostcode:s32 "
        "biddeliverycity:s32 biddeliverytelnumber:s32 bidprefered:b bidsendtoxbq:b "
        "bidreason:s80 bidcommissionair:i splglobalid:s32 splid:a splproducerid:i splboxes:i "
        "splboxcontent:i spltotalamount:i splboxesoriginal:i splcondition:s32 splcultivar:s32 "
        "splunit:s32 splemballage:s32 splsex:s32 spldivision:s32 splsize:s32 splquality:s64 "
        "splstatus:i spltransactionprice:f spllocationid:i splselldate:d spldeliverdate:d "
        "spldatelogistics:d splhall:i splhalllocation:s32 splcatalognumber:i splauction:b "
        "splremark:s50 splsaleprice:f splsendtoxbq:b splstartdate:d splminamount:i splexpect:b "
        "splBackOffice:i splOriginCountry:s2 splcertificaatnr:s32 sploogstjaar:i "
        "splLogistiekAantal:i Kweker:s64 Betrouwbaarheid:i conditionname:s70 cultivarname:s50 "
        "sexname:s22 locationname:s32 divisionname:s20 sizename:s20 unitname:s20 "
        "emballagename:s20 usrname:s64 TotalBoxesBlok:i TotalBoxesBids:i splBlind:b");
    const qint64 user = call.requiredInteger(QStringLiteral("@UserID"));
    call.requireOwnOrEndBuyer(user);
    QStringList columns;
    for (const Net::FieldDef &f : fields)
        columns << f.name;
    Server::Statement st = call.db().prepare(
        QStringLiteral("SELECT %1 FROM VWALLBIDS WHERE biduserid = ?1 OR (bidcommissionair = ?1"
                       " AND biduserid IN (SELECT snrenduserid FROM TBLSUBNUMBERS"
                       "   WHERE snruserid = ?1 AND IFNULL(snractive, 0) <> 0))"
                       " ORDER BY splselldate DESC, bidid")
            .arg(columns.join(QStringLiteral(", "))));
    st.bindInteger(1, user);
    call.setRows(fields, st);
}

// One row for the buyer's own bids on a lot: their amounts added up, sent only when all are.
void spGetBidBySupplyBuyer(Call &call)
{
    static const auto fields = parseFieldList("bidAmount:i bidsendtoxbq:b");
    const qint64 buyer = call.requiredInteger(QStringLiteral("@BuyerID"));
    call.requireOwnOrEndBuyer(buyer);
    Server::Statement st = call.db().prepare(
        QStringLiteral("SELECT SUM(bidamount), MIN(bidsendtoxbq) FROM TBLBIDS"
                       " WHERE bidsupplyid = ?1 AND (biduserid = ?2 OR bidcommissionair = ?2)"
                       "   AND %1 HAVING COUNT(*) > 0")
            .arg(ownBidMark()));
    st.bindInteger(1, call.integerOr0(QStringLiteral("@SupplyID")));
    st.bindInteger(2, buyer);
    call.setRows(fields, st);
}

void spGetAllSupplyNumberByCommissionairBids(Call &call)
{
    static const auto fields = parseFieldList("bidSupplyID:i bidSendToXbq:b");
    const qint64 user = call.requiredInteger(QStringLiteral("@UserID"));
    call.requireOwnUser(user);
    Server::Statement st =
        call.db().prepare(QStringLiteral("SELECT bidsupplyid, bidsendtoxbq FROM TBLBIDS"
                                         " WHERE bidcommissionair = ?1 AND %1 ORDER BY bidid")
                              .arg(ownBidMark()));
    st.bindInteger(1, user);
    call.setRows(fields, st);
}

// Links a bid to the lot it is an either-or bid against, or with lot 0 takes it out again. The
// client checks neither, so the server does: the bid must be the caller's (placed by him or his
// end buyers, for him or his end buyers), the lot must exist and differ from the bid's own lot,
// and the bid must still be the buyer's to change (checkBidWrite).
void spUpdateBidIfIfSupply(Call &call)
{
    Providers::checkMayBid(call.userLevel());
    const qint64 lot = call.requiredInteger(QStringLiteral("@SupplyID"));
    const qint64 bidId = call.requiredInteger(QStringLiteral("@BidID"));
    const std::optional<Providers::BidRow> bid = Providers::storedBid(call.db().handle(), bidId);
    if (!bid)
        throw Server::ServerError(QStringLiteral("Bod %1 bestaat niet").arg(bidId));
    const qint64 ownLot = bid->lot;
    // As for an apply: the buyer and the placing user must both be the caller or his end buyers,
    // so an end buyer cannot change what his commissionair placed for him.
    if (!call.isOwnOrEndBuyer(bid->buyer) || !call.isOwnOrEndBuyer(bid->placedBy))
        throw Server::ServerError(QStringLiteral("Bod %1 is niet van u").arg(bidId));
    Providers::BuyerLimits limits(call.db().handle(), call.phase().catalogDay);
    Providers::checkBidWrite(
        call.db().handle(), call.phase(), call.sessionUserId(),
        {bid, bid, {QStringLiteral("bidififgroup"), QStringLiteral("bidifif")}}, limits);
    if (lot < 0)
        throw Server::ServerError(QStringLiteral("Partij %1 bestaat niet").arg(lot));
    if (lot > 0) {
        if (lot == ownLot)
            throw Server::ServerError(
                QStringLiteral("Een bod kan niet of-of zijn met zijn eigen partij"));
        Server::Statement exists =
            call.db().prepare(QStringLiteral("SELECT 1 FROM TBLSUPPLY WHERE splid = ?1"));
        exists.bindInteger(1, lot);
        if (!exists.step())
            throw Server::ServerError(QStringLiteral("Partij %1 bestaat niet").arg(lot));
    }
    Server::Statement update = call.db().prepare(
        QStringLiteral("UPDATE TBLBIDS SET bidififGroup = ?1, bidifif = ?2 WHERE bidid = ?3"));
    update.bindInteger(1, lot);
    update.bindInteger(2, lot > 0 ? 1 : 0);
    update.bindInteger(3, bidId);
    update.run();
}

// Total asked on a lot by all buyers and their average price; the average only for a user who
// may see average bid prices.
void spGetBidInfoPerSupply(Call &call)
{
    static const auto fields = parseFieldList("GEBODEN:i PRIJS:f");
    const qint64 user = call.requiredInteger(QStringLiteral("@UserID"));
    call.requireOwnOrEndBuyer(user);
    Server::Statement st = call.db().prepare(
        QStringLiteral(
            "SELECT IFNULL(SUM(b.bidamount), 0),"
            " CASE WHEN IFNULL((SELECT usrshowaveragebidprice FROM TBLUSERS WHERE usrid = ?2), 1)"
            "   = 1 THEN IFNULL(ROUND(SUM(b.bidamount * b.bidprice) / NULLIF(SUM(b.bidamount), 0),"
            "   2), 0) ELSE 0 END"
            " FROM TBLBIDS b WHERE b.bidsupplyid = ?1 AND b.%1")
            .arg(openBid()));
    st.bindInteger(1, call.integerOr0(QStringLiteral("@SupplyID")));
    st.bindInteger(2, user);
    call.setRows(fields, st);
}

void spInsertLog(Call &call)
{
    const qint64 user = call.integerOr0(QStringLiteral("@loguserid"));
    const qint64 changer = call.integerOr0(QStringLiteral("@logusermutid"));
    call.requireOwnOrEndBuyer(user);
    call.requireOwnOrEndBuyer(changer);
    // The client declares 50 characters but writes longer texts; keep them whole.
    const QString description = call.text(QStringLiteral("@logomschrijving")).left(500);
    Server::Statement st = call.db().prepare(
        QStringLiteral("INSERT INTO TBLLOG (logtype, logactie, logpartij, loguserid, logusermutid,"
                       " logomschrijving, logdatetime) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    st.bindInteger(1, call.integerOr0(QStringLiteral("@logtype")));
    st.bindInteger(2, call.integerOr0(QStringLiteral("@logactie")));
    st.bindInteger(3, call.integerOr0(QStringLiteral("@logpartij")));
    st.bindInteger(4, user);
    st.bindInteger(5, changer);
    st.bindText(6, description);
    st.bindFloat(7, Rtl::DateTime::now().days);
    st.run();
    // Counted with the new row, in the call's transaction: past the bound nothing is kept.
    Providers::checkLogRows(call.db().handle(), call.sessionUserId(),
                            call.limits().logRowsPerMinute, call.limits().logRowsPerDay);
}

} // namespace

void addLotProcedures(ProcedureTable &table)
{
    table.insert(QStringLiteral("spgetbiedpercentage"), &spGetBiedPercentage);
    table.insert(QStringLiteral("spcheckbuyerlimit"), &spCheckBuyerLimit);
    table.insert(QStringLiteral("spgetsupplyimages"), &spGetSupplyImages);
    table.insert(QStringLiteral("spgetlastpricecultivarsize"), &spGetLastPriceCultivarSize);
    table.insert(QStringLiteral("spgetuserbids"), &spGetUserBids);
    table.insert(QStringLiteral("spgetbidbysupplybuyer"), &spGetBidBySupplyBuyer);
    table.insert(QStringLiteral("spgetallsupplynumberbycommissionairbids"),
                 &spGetAllSupplyNumberByCommissionairBids);
    table.insert(QStringLiteral("spupdatebidififsupply"), &spUpdateBidIfIfSupply);
    table.insert(QStringLiteral("spgetbidinfopersupply"), &spGetBidInfoPerSupply);
    table.insert(QStringLiteral("spinsertlog"), &spInsertLog);
}

} // namespace Procedures
