/*
 * Registers six stored-procedure handlers under lower-case names and answers a buyer's requests
 * from the database. Each handler reads its named parameters from the Call and, where a user or
 * buyer is given, checks that the caller may act for it before reading anything. It then runs
 * parameterised statements and either hands the rows to the Call with a static field list or runs
 * them for their effect. Date parameters become half-open day ranges through period, so the last
 * day's rows match at any time of that day.
 */
#include "core/database.h"
#include "core/servererror.h"
#include "platform/rtl/datetime.h"
#include "procedures/procedurecall.h"
#include "procedures/procedures.h"
#include "providers/writetotals.h"

#include <cmath>

// A buyer's own data: his end buyers, purchases, commission totals, period prices, demands and
// the registration of his login.
namespace Procedures {
namespace {

using Providers::parseFieldList;

// Periods are whole days, the end day included.
struct Period
{
    double from = 0;  // first day
    double until = 0; // the day after the last
};

// Floors both day numbers and adds one to the end. Example: a start of 45000.75 and an end of
// 45002.3 give from 45000 and until 45003, so a row dated 45002.9 still passes "< until".
Period period(const Call &call, const QString &start, const QString &end)
{
    return {std::floor(call.requiredDayNumber(start)), std::floor(call.requiredDayNumber(end)) + 1};
}

void spOverviewSubNrsByUserID(Call &call)
{
    // Parsed once, on the first call, and shared by later calls. It lists the same 18 columns in
    // the order the SELECT returns them.
    static const auto fields = parseFieldList(
        "snrid:a* snruserid:i snrsubid:i usrname:s32 usrinitials:s20 usraddress:s32 "
        "usrhousenumber:s10 usrlocation:s32 usrpostcode:s10 usrtelnr:s32 usractive:b "
        "snractive:i usrdeliveryaddress:s32 usrdeliverylocation:s32 usrdeliverypostcode:s10 "
        "usrdeliverytelnumber:s10 usrdeliverycountry:s2 snrenduserid:i");
    const qint64 user = call.requiredInteger(QStringLiteral("@UserID"));
    call.requireOwnUser(user);
    // Only the active sub numbers of active end buyers can be bought for.
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT n.snrid, n.snruserid, n.snrsubid, u.usrname, u.usrinitials, u.usraddress,"
        " u.usrhousenumber, u.usrlocation, u.usrpostcode, u.usrtelnr, u.usractive, n.snractive,"
        " u.usrdeliveryaddress, u.usrdeliverylocation, u.usrdeliverypostcode,"
        " u.usrdeliverytelnumber, u.usrdeliverycountry, n.snrenduserid"
        " FROM TBLSUBNUMBERS n JOIN TBLUSERS u ON u.usrid = n.snrenduserid"
        " WHERE n.snruserid = ?1 AND IFNULL(n.snractive, 0) <> 0 AND u.usractive = 1"
        "   AND IFNULL(u.usrVervallen, 0) = 0"
        " ORDER BY n.snrsubid, n.snrid"));
    // Only sub numbers that are themselves active and whose end buyer is active and not marked
    // vervallen are returned, ordered by sub number.
    st.bindInteger(1, user);
    call.setRows(fields, st);
}

void spGetTransactionListBuyer(Call &call)
{
    static const auto fields = parseFieldList(
        "DATUM:d PARTIJ:a CULTIVAR:s50 MAAT:s20 GEWAS:s22 CERTIFICAAT:s32 FUST:s20 INHOUD:i "
        "AANTAL:i REST:i TOTAAL:i PRIJS1000:f BEDRAG:f");
    // The buyer may be the caller or one of his end buyers, checked before the period is read or
    // the query runs.
    const qint64 buyer = call.requiredInteger(QStringLiteral("@BuyerID"));
    call.requireOwnOrEndBuyer(buyer);
    const Period p = period(call, QStringLiteral("@StartDate"), QStringLiteral("@EndDate"));
    // TOTAAL counts units: whole boxes, the last one holding REST units when that is above 0.
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT CAST(s.splselldate AS INTEGER), t.trasupplyid, c.cltdescription,"
        " z.szedescription, x.sexdescription, s.splcertificaatnr, e.embdescription,"
        " s.splboxcontent, t.traamount, t.traRestAmount,"
        " CASE WHEN t.traRestAmount > 0 THEN (t.traamount - 1) * s.splboxcontent"
        "   + t.traRestAmount ELSE t.traamount * s.splboxcontent END,"
        " t.traprice,"
        " ROUND((CASE WHEN t.traRestAmount > 0 THEN (t.traamount - 1) * s.splboxcontent"
        "   + t.traRestAmount ELSE t.traamount * s.splboxcontent END)"
        "   * IFNULL(t.traprice, 0) / 1000.0, 2)"
        " FROM TBLTRANSACTIONS t JOIN TBLSUPPLY s ON s.splid = t.trasupplyid"
        " LEFT JOIN TBLCULTIVARS c ON c.cltid = s.splcultivar"
        " LEFT JOIN TBLSIZE z ON z.szeid = s.splsize"
        " LEFT JOIN TBLSEX x ON x.sexid = s.splsex"
        " LEFT JOIN TBLEMBALLAGE e ON e.embid = s.splemballage"
        " WHERE t.trabuyerid = ?1 AND t.traamount > 0"
        "   AND s.splselldate >= ?2 AND s.splselldate < ?3"
        " ORDER BY s.splselldate, t.traid"));
    // Example: traamount 3, traRestAmount 4 and a box content of 10 give TOTAAL (3 - 1) × 10 + 4 =
    // 24. With PRIJS1000 at 12.5, BEDRAG is 24 × 12.5 / 1000 = 0.30. A null price leaves PRIJS1000
    // null but gives 0 in BEDRAG. DATUM is the sell day with its time cut off.
    st.bindInteger(1, buyer);
    st.bindFloat(2, p.from);
    st.bindFloat(3, p.until);
    call.setRows(fields, st);
}

// What the commissionair's end buyers bought in the period, per buyer, variety and price.
void spGetCommissionairTotal(Call &call)
{
    static const auto fields =
        parseFieldList("KOPERNAAM:s32 CULTIVAR:s50 GEWAS:s20 MAAT:s20 AANTAL:i INHOUD:i PRIJS:f");
    const qint64 commissionair = call.requiredInteger(QStringLiteral("@Commissionair"));
    call.requireOwnUser(commissionair);
    const Period p = period(call, QStringLiteral("@StartDate"), QStringLiteral("@EndDate"));
    // End buyers are every snrenduserid under the commissionair, active or not. AANTAL sums boxes,
    // not units, and one buyer's purchases of a variety at two prices or box contents give two
    // rows.
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT u.usrname, c.cltdescription, x.sexdescription, z.szedescription,"
        " SUM(t.traamount), s.splboxcontent, t.traprice"
        " FROM TBLTRANSACTIONS t JOIN TBLSUPPLY s ON s.splid = t.trasupplyid"
        " JOIN TBLUSERS u ON u.usrid = t.trabuyerid"
        " LEFT JOIN TBLCULTIVARS c ON c.cltid = s.splcultivar"
        " LEFT JOIN TBLSIZE z ON z.szeid = s.splsize"
        " LEFT JOIN TBLSEX x ON x.sexid = s.splsex"
        " WHERE t.trabuyerid IN (SELECT snrenduserid FROM TBLSUBNUMBERS WHERE snruserid = ?1)"
        "   AND t.traamount > 0 AND s.splselldate >= ?2 AND s.splselldate < ?3"
        " GROUP BY u.usrid, c.cltid, x.sexid, z.szeid, s.splboxcontent, t.traprice"
        " ORDER BY u.usrname, c.cltdescription, z.szedescription"));
    st.bindInteger(1, commissionair);
    st.bindFloat(2, p.from);
    st.bindFloat(3, p.until);
    call.setRows(fields, st);
}

// The average realised price per variety over the period. The five key texts narrow the rows
// when given; this client never gives them.
void spAverageSalePriceBlockPeriode(Call &call)
{
    static const auto fields = parseFieldList(
        "sphsex:s32 sphdivision:s32 sphcultivar:s32 sphcondition:s32 sphsize:s32 averageprice:f "
        "cnddescription:s70 cltdescription:s50 szedescription:s20 sexdescription:s20 "
        "dvsdescription:s20");
    const Period p = period(call, QStringLiteral("@startdatum"), QStringLiteral("@einddatum"));
    // The average is weighted by amount, counting any amount below 1 as 1. Example: price 10 with
    // amount 3 and price 20 with amount 0 give (30 + 20) / (3 + 1) = 12.5.
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT h.sphsex, h.sphdivision, h.sphcultivar, h.sphcondition, h.sphsize,"
        " ROUND(SUM(h.sphprice * MAX(h.sphamount, 1)) / SUM(MAX(h.sphamount, 1)), 2),"
        " n.cnddescription, c.cltdescription, z.szedescription, x.sexdescription,"
        " d.dvsdescription"
        " FROM TBLSALEPRICEHISTORY h"
        " LEFT JOIN TBLCONDITIONS n ON n.cndid = h.sphcondition"
        " LEFT JOIN TBLCULTIVARS c ON c.cltid = h.sphcultivar"
        " LEFT JOIN TBLSIZE z ON z.szeid = h.sphsize"
        " LEFT JOIN TBLSEX x ON x.sexid = h.sphsex"
        " LEFT JOIN TBLDIVISION d ON d.dvsid = h.sphdivision"
        " WHERE h.sphdate >= ?1 AND h.sphdate < ?2"
        "   AND (?3 = '' OR h.sphsex = ?3) AND (?4 = '' OR h.sphdivision = ?4)"
        "   AND (?5 = '' OR h.sphcultivar = ?5) AND (?6 = '' OR h.sphcondition = ?6)"
        "   AND (?7 = '' OR h.sphsize = ?7)"
        " GROUP BY h.sphsex, h.sphdivision, h.sphcultivar, h.sphcondition, h.sphsize"
        " ORDER BY x.sexdescription, c.cltdescription, z.szedescription, n.cnddescription"));
    st.bindFloat(1, p.from);
    st.bindFloat(2, p.until);
    const QString keys[] = {QStringLiteral("@sex"), QStringLiteral("@division"),
                            QStringLiteral("@cultivar"), QStringLiteral("@condition"),
                            QStringLiteral("@size")};
    // Binds parameters 3 to 7 in the order of keys. A blank or whitespace-only key binds '' and so
    // leaves that column unfiltered.
    for (int i = 0; i < 5; ++i)
        st.bindText(i + 3, call.text(keys[i]).trimmed());
    call.setRows(fields, st);
}

// Deletes a demand of the caller or of one of his end buyers.
void spDeleteSupplyRequest(Call &call)
{
    const qint64 id = call.requiredInteger(QStringLiteral("@ID"));
    // The owner is read first, so that an unknown id and another user's demand each raise their
    // own error before anything is deleted.
    Server::Statement owner = call.db().prepare(
        QStringLiteral("SELECT srquserid FROM TBLSUPPLYREQUEST WHERE srqid = ?1"));
    owner.bindInteger(1, id);
    if (!owner.step())
        throw Server::ServerError(QStringLiteral("Vraag %1 bestaat niet").arg(id));
    if (!call.isOwnOrEndBuyer(owner.columnInteger(0)))
        throw Server::ServerError(QStringLiteral("Vraag %1 is niet van u").arg(id));
    Server::Statement st =
        call.db().prepare(QStringLiteral("DELETE FROM TBLSUPPLYREQUEST WHERE srqid = ?1"));
    st.bindInteger(1, id);
    st.run();
}

void spUpdateUserLogin(Call &call)
{
    const qint64 user = call.requiredInteger(QStringLiteral("@UserID"));
    call.requireOwnUser(user);
    Server::Statement st = call.db().prepare(
        QStringLiteral("INSERT INTO TBLLOGINS (lgnuserid, lgndatetime) VALUES (?1, ?2)"));
    st.bindInteger(1, user);
    // The login time is stored as a day number with the time of day as the fraction, the same form
    // that the period bounds compare against.
    st.bindFloat(2, Rtl::DateTime::now().days);
    st.run();
    // Runs after the insert, so the new record is among those checked, against the per-day count
    // taken from the call's limits.
    Providers::checkLoginRecords(call.db().handle(), user, call.limits().loginRecordsPerDay);
}

} // namespace

void addBuyerProcedures(ProcedureTable &table)
{
    // Each handler is registered under its procedure name written in lower case.
    table.insert(QStringLiteral("spoverviewsubnrsbyuserid"), &spOverviewSubNrsByUserID);
    table.insert(QStringLiteral("spgettransactionlistbuyer"), &spGetTransactionListBuyer);
    table.insert(QStringLiteral("spgetcommissionairtotal"), &spGetCommissionairTotal);
    table.insert(QStringLiteral("spaveragesalepriceblockperiode"), &spAverageSalePriceBlockPeriode);
    table.insert(QStringLiteral("spdeletesupplyrequest"), &spDeleteSupplyRequest);
    table.insert(QStringLiteral("spupdateuserlogin"), &spUpdateUserLogin);
}

} // namespace Procedures
